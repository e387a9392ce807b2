#pragma once
// Test builds only: a remote control of the program's widgets for the end-to-end tests. When
// the environment variable VYR_AUTOMATION names a folder, the program listens on the local
// socket "<folder>/<program>.sock" (owner only) and answers one JSON object per line with one
// JSON object per line. Requests longer than kMaxLineBytes close the connection.
//
// Every reply has "ok" (bool) and, when false, "error" (text), and carries the request's "seq"
// back when it had one. A target is either "id" (from
// an earlier reply) or a selector: "name" (objectName), "class" (inherits), "text" (exact text
// or window title), "textContains", "props" ({property: value as text}), "under" (id of an
// ancestor), "visible" (bool), "topLevel" (bool), and "index" (which of the matches, default 0). Objects are described as
// {id, class, name, text, visible, enabled, x, y, w, h} with a global rectangle for widgets.
//
//   ping                                   -> program, pid
//   find      selector                     -> objects: every match
//   children  target [depth=1]             -> objects: the widgets below the target
//   read      target property              -> value (the property's value)
//   set       target property value        -> (sets the property)
//   click     target [pos [x,y]] [button "left"|"right"] [double bool]
//                                          -> mouse press and release sent through the widget
//   type      target input                 -> key clicks of the input text
//   key       target key ("Return", "Ctrl+A", ...)
//   invoke    target method [args [...]]   -> calls a slot or invokable by name; value: result
//   grab      target path                  -> the widget rendered into a PNG file; w, h
//   gaps      [reset bool]                 -> worstGapMs, ticks: the longest time between two
//                                             ticks of a 10 ms timer on the GUI thread
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace Automation {

class AutomationCommands;
class GuiHeartbeat;

class AutomationServer : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxLineBytes = 64 * 1024;

    // GUI thread. Starts listening when VYR_AUTOMATION is set; the server lives as long as the
    // application. Returns null when the variable is unset or the socket cannot be made.
    static AutomationServer* StartFromEnvironment(const QString& program);

    // GUI thread. program names the answering program in "ping".
    explicit AutomationServer(const QString& program, QObject* parent = nullptr);
    ~AutomationServer() override;

    // GUI thread. Listens on the socket path; false when that fails.
    bool Listen(const QString& path);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    QLocalServer* m_server;
    GuiHeartbeat* m_heartbeat;
    std::unique_ptr<AutomationCommands> m_commands;
};

}  // namespace Automation
