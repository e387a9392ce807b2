// The automation hook in-process: a small window driven over the local socket exactly as the
// end-to-end tests drive the programs, with the bounds a request meets.
#include "AutomationClient.h"
#include "automation/AutomationServer.h"

#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A plain QObject with invokable methods, one returning a value and one void, as targets for the
// invoke command.
class Counter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE int Add(int a, int b) { return a + b; }
    Q_INVOKABLE void Remember(const QString& text) { last = text; }
    // Keeps the argument of Remember, since a void method gives the test no result to check.
    QString last;
};

// Counts the double clicks it gets, and where.
class DoubleClickTarget : public QWidget {
public:
    using QWidget::QWidget;
    int doubleClicks = 0;
    QPoint at;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        ++doubleClicks;
        // In the widget's own coordinates, the same ones in which the test gives the click
        // position.
        at = event->pos();
    }
};

class AutomationServerTest : public ::testing::Test {
protected:
    // Builds the window that the tests drive. It is shown before the server listens, and the
    // client connects last because it needs the socket to exist. The socket is named after the
    // program, which is why Connect takes the folder and "Probe" separately.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton("开始", &window);
        button->setObjectName("go");
        edit = new QLineEdit(&window);
        label = new QLabel("hidden", &window);
        // Hidden on purpose, to test that a search passes over widgets that are not visible.
        label->hide();
        layout->addWidget(button);
        layout->addWidget(edit);
        layout->addWidget(label);
        rows = new DoubleClickTarget(&window);
        rows->setObjectName("rows");
        // Large enough to contain the click at (40, 51), whatever the layout does.
        rows->setMinimumSize(100, 80);
        layout->addWidget(rows);
        // A child of the window but no widget, so that the invoke command is tried on a plain
        // object too.
        counter = new Counter(&window);
        counter->setObjectName("counter");
        window.setWindowTitle("Probe");
        window.show();
        ASSERT_TRUE(server.Listen(dir.filePath("Probe.sock")));
        ASSERT_TRUE(client.Connect(dir.path(), "Probe", 10000));
    }

    // Members are destroyed in reverse order: the client first, then the server, then the window
    // with its children, and the folder with the socket last.
    QTemporaryDir dir;
    QWidget window;
    QPushButton* button = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* label = nullptr;
    DoubleClickTarget* rows = nullptr;
    Counter* counter = nullptr;
    Automation::AutomationServer server{"Probe"};
    AutomationClient client;
};

TEST_F(AutomationServerTest, FindsClicksTypesReadsAndInvokes)
{
    EXPECT_EQ(client.Call({{"cmd", "ping"}}).value("program").toString(), "Probe");

    const QJsonArray windows = client.Find({{"topLevel", true}, {"text", "Probe"}});
    ASSERT_EQ(windows.size(), 1);
    // Hidden widgets are found only when asked for.
    EXPECT_TRUE(client.Find({{"text", "hidden"}}).isEmpty());
    // The label is found once visible is given as false, which shows that the empty result above
    // comes from its state and not from its text.
    EXPECT_EQ(client.Find({{"text", "hidden"}, {"visible", false}}).size(), 1);

    // Asking for the base class finds a QPushButton, so the class selector follows inheritance.
    const QJsonObject go = client.Find({{"class", "QAbstractButton"}, {"text", "开始"}}).at(0).toObject();
    EXPECT_EQ(go.value("name").toString(), "go");
    EXPECT_EQ(go.value("w").toInt(), button->width());
    QSignalSpy clicked(button, &QPushButton::clicked);
    EXPECT_TRUE(client.Call({{"cmd", "click"}, {"id", go.value("id")}}).value("ok").toBool());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(client.Call({{"cmd", "click"}, {"name", "rows"}, {"pos", QJsonArray{40, 51}}, {"double", true}})
                    .value("ok")
                    .toBool());
    EXPECT_EQ(rows->doubleClicks, 1);
    EXPECT_EQ(rows->at, QPoint(40, 51));

    // Ids are taken from a search and used in later commands, which spares them a selector.
    const int editId = client.Find({{"class", "QLineEdit"}}).at(0).toObject().value("id").toInt();
    EXPECT_TRUE(client.Call({{"cmd", "type"}, {"id", editId}, {"input", "密码 #1"}}).value("ok").toBool());
    EXPECT_EQ(edit->text(), "密码 #1");
    // The typed input is no selector: the line edit is found by its class alone.
    EXPECT_TRUE(client.Call({{"cmd", "type"}, {"class", "QLineEdit"}, {"input", "2"}}).value("ok").toBool());
    EXPECT_TRUE(client.Call({{"cmd", "key"}, {"id", editId}, {"key", "Backspace"}}).value("ok").toBool());
    // The second type command appended "2", giving "密码 #12", and one Backspace has removed it
    // again. The next Backspace takes off the 1.
    EXPECT_EQ(client.Call({{"cmd", "read"}, {"id", editId}, {"property", "text"}}).value("value").toString(), "密码 #1");
    EXPECT_TRUE(client.Call({{"cmd", "key"}, {"id", editId}, {"key", "Backspace"}}).value("ok").toBool());
    EXPECT_EQ(edit->text(), "密码 #");
    EXPECT_TRUE(client.Call({{"cmd", "set"}, {"id", editId}, {"property", "enabled"}, {"value", false}}).value("ok").toBool());
    EXPECT_FALSE(edit->isEnabled());

    // The JSON numbers have to arrive as the int parameters of Add, and the sum comes back in the
    // field value.
    const QJsonObject sum = client.Call({{"cmd", "invoke"}, {"name", "counter"}, {"method", "Add"}, {"args", QJsonArray{2, 40}}});
    EXPECT_EQ(sum.value("value").toInt(), 42);
    EXPECT_TRUE(client.Call({{"cmd", "invoke"}, {"name", "counter"}, {"method", "Remember"}, {"args", QJsonArray{"x"}}})
                    .value("ok")
                    .toBool());
    EXPECT_EQ(counter->last, "x");
    // Add takes two arguments; with just one the call has to be refused.
    EXPECT_FALSE(client.Call({{"cmd", "invoke"}, {"name", "counter"}, {"method", "Add"}, {"args", QJsonArray{1}}})
                     .value("ok")
                     .toBool());

    const QJsonArray children = client.Call({{"cmd", "children"}, {"id", windows.at(0).toObject().value("id")}})
                                    .value("objects")
                                    .toArray();
    // The window has six direct child objects: the layout, four widgets and the counter. The reply
    // is expected to list four.
    EXPECT_EQ(children.size(), 4);
}

TEST_F(AutomationServerTest, GrabsToAPngFileAndRefusesOtherPaths)
{
    const QString path = dir.filePath("window.png");
    const QJsonObject grabbed = client.Call({{"cmd", "grab"}, {"topLevel", true}, {"text", "Probe"}, {"path", path}});
    ASSERT_TRUE(grabbed.value("ok").toBool()) << grabbed.value("error").toString().toStdString();
    // The reader looks at the file itself, so an answer of ok without a usable image would not
    // pass.
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), window.size());
    // Each path breaks one rule only: the first is relative but ends in .png, the second is
    // absolute but has another ending.
    for (const QString& bad : {QString("relative.png"), dir.filePath("window.sh")})
        EXPECT_FALSE(client.Call({{"cmd", "grab"}, {"topLevel", true}, {"path", bad}}).value("ok").toBool()) << bad.toStdString();
}

TEST_F(AutomationServerTest, ReportsAStalledGuiThread)
{
    // Clears the record first, so that delays while the window was starting do not count.
    ASSERT_TRUE(client.Call({{"cmd", "gaps"}, {"reset", true}}).value("ok").toBool());
    // Ticks run while the client waits for them.
    ASSERT_TRUE(client.WaitFor({{"cmd", "gaps"}}, [](const QJsonObject& r) { return r.value("ticks").toInt() >= 5; }, 10000));
    // The stall is the event under test: the GUI thread is kept from its timers on purpose.
    QThread::msleep(300);
    // The gap counts even when the request is served before the late tick.
    EXPECT_GE(client.Call({{"cmd", "gaps"}, {"reset", true}}).value("worstGapMs").toInt(), 300);
}

TEST_F(AutomationServerTest, AnswersBadRequestsAndCutsOverlongLines)
{
    // error is a part of the expected message, so the server may add details such as the id.
    struct Case {
        QByteArray line;
        QString error;
    };
    // The line end stands in a separate ordinary literal, as \n inside a raw string would be a
    // backslash and an n.
    const Case cases[] = {
        {"not json\n", "not a JSON object"},
        {"[1,2]\n", "not a JSON object"},
        {R"({"cmd":"explode"})" "\n", "unknown command"},
        {R"({"cmd":"click","id":999999})" "\n", "no object with id"},
        {R"({"cmd":"click","name":"nobody"})" "\n", "no object matches"},
        {R"({"cmd":"read","name":"go","property":"noSuchProperty"})" "\n", "no such property"},
    };
    // A bare socket, because the test must send lines that are no JSON objects at all.
    QLocalSocket raw;
    raw.connectToServer(dir.filePath("Probe.sock"));
    ASSERT_TRUE(raw.waitForConnected(5000));
    // The cases share one connection, so each bad request must also leave the connection usable
    // for the next.
    for (const Case& c : cases) {
        raw.write(c.line);
        // qWaitFor keeps the event loop running while it polls, so the server in this process can
        // answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return raw.canReadLine(); }, 5000)) << c.line.constData();
        const QJsonObject reply = QJsonDocument::fromJson(raw.readLine()).object();
        EXPECT_FALSE(reply.value("ok").toBool());
        EXPECT_TRUE(reply.value("error").toString().contains(c.error)) << reply.value("error").toString().toStdString();
    }
    // A line past the bound, with or without its end, ends the connection and nothing else.
    raw.write(QByteArray(Automation::AutomationServer::kMaxLineBytes + 10, 'x'));
    // The server has to close this connection on its own, without waiting for the end of the line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return raw.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(client.Call({{"cmd", "ping"}}).value("ok").toBool(), true);
}

TEST(AutomationServerStart, ListensOnlyWhenAskedAndOnlyForTheOwner)
{
    QTemporaryDir dir;
    // The variable may be set in the environment the tests run in, so it is cleared before
    // checking that no server starts.
    qunsetenv("VYR_AUTOMATION");
    EXPECT_EQ(Automation::AutomationServer::StartFromEnvironment("Vyr"), nullptr);
    // The folder "hook" does not exist yet, so starting the server has to create it.
    qputenv("VYR_AUTOMATION", dir.filePath("hook").toLocal8Bit());
    auto* server = Automation::AutomationServer::StartFromEnvironment("Vyr");
    // Cleared before the ASSERT, which may return early, so that the setting does not reach later
    // tests.
    qunsetenv("VYR_AUTOMATION");
    ASSERT_NE(server, nullptr);
    const QFileInfo socket(dir.filePath("hook/Vyr.sock"));
    ASSERT_TRUE(socket.exists());
    // None of the read and write bits for group and others may be set, which leaves the socket to
    // its owner.
    EXPECT_EQ(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup), 0);
    AutomationClient client;
    ASSERT_TRUE(client.Connect(dir.filePath("hook"), "Vyr", 5000));
    EXPECT_EQ(client.Call({{"cmd", "ping"}}).value("program").toString(), "Vyr");
    // StartFromEnvironment hands over a server that the caller deletes; here that happens before
    // the folder is removed.
    delete server;
}

}  // namespace

#include "AutomationServerTest.moc"
