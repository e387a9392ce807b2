#pragma once
// Talk sessions, at most one per preview window: each is an IntercomHelper made from the
// login record of the window's device, and every coded block the capture produces goes to
// the session of the window that has the focus. The sessions are made and ended on the
// worker's own thread; blocks are handed in from the GUI thread.
#include "LoginInfoMetaType.h"
#include "intercom/IntercomHelper.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <vector>

class IntercomSystem : public QObject {
    Q_OBJECT

public:
    using IntercomHelper = YK::Protocol::Device::IntercomHelper;

    // GUI thread. A parentless object moves onto its own thread.
    explicit IntercomSystem(QObject* parent = nullptr);
    // GUI thread. Ends the worker's thread, then the sessions that are left.
    ~IntercomSystem() override;

    // Any thread. Whether the window has a session.
    bool HasAreaSession(int areaIndex) const;

public slots:
    // Worker thread (queued). Ends the window's session, then opens one for the device;
    // the session stays with the window whatever Start says.
    void StartIntercom(int areaIndex, YK::Protocol::Device::LoginInfo info);
    // Worker thread (queued). Ends the window's session; nothing happens without one.
    void StopAreaIntercom(int areaIndex);
    // Any thread (the main window calls it directly on the GUI thread). Hands the block to
    // the window's session; dropped when the window has none.
    void InputAudio(int areaIndex, std::vector<char> adpcmBuffer);

private:
    QThread m_thread;
    mutable QMutex m_lock;  // guards m_sessions (the map, not the sessions' own state)
    QMap<int, IntercomHelper*> m_sessions;  // owned; by window index
};
