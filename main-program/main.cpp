// Vyr: one instance per user; a second start brings the running window to the front.
#include "MainView.h"
#include "MainViewLog.h"
#include "appcommon/AppLanguage.h"
#include "appcommon/AppSettings.h"
#include "appcommon/LogMessageHandler.h"
#include "appcommon/SharedWord.h"
#include "appcommon/SingleInstanceWatch.h"
#ifdef VYR_WITH_AUTOMATION
#include "automation/AutomationServer.h"
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {
// How long a start waits for a program that is handing over to let go of the word.
constexpr int kHandOverWaitMs = 5000;
constexpr const char* kTokenVariable = "VYR_ACCESS_TOKEN";
}  // namespace

int main(int argc, char* argv[])
{
    VYR_LINE_LOG();
    // The login program hands the token over in the environment; it goes no further.
    const QString envToken = QString::fromUtf8(qgetenv(kTokenVariable));
    qunsetenv(kTokenVariable);

    SharedWord word;
    const auto running = word.ReadPeer();
    if (running && *running != 0) {
        word.WritePeer(0);
        return 0;
    }
    // The word is served by an event loop, which needs the application object.
    QApplication app(argc, argv);
    // Nobody answers (none runs, or one is leaving): take the word, waiting for a leaving one.
    if (!word.Hold(running ? kHandOverWaitMs : kHandOverWaitMs / 5))
        return 0;

    QTranslator translator;
    auto settings = AppSettings::Open();
    AppLanguage::LoadAndInstall(*settings, translator);
    settings.reset();

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name : {"M", "AT", "UI", "LOG"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QStringLiteral("<v>"), QStringLiteral("v"), QString()));
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return 1;
    }

    const QString log = parser.value(QStringLiteral("LOG"));
    qDebug() << "LOG:" << log;
    if (log.toInt(nullptr, 10) == 1)
        qInstallMessageHandler(LogMessageHandler);
    qDebug() << "=====================================start==============================================";

    const QString mode = parser.value(QStringLiteral("M"));
    MainView* view = nullptr;
    if (mode == QLatin1String("L")) {
        const QString token = parser.isSet(QStringLiteral("AT")) ? parser.value(QStringLiteral("AT")) : envToken;
        view = new MainView(parser.value(QStringLiteral("UI")).toInt(nullptr, 10), token);
        view->show();
        view->raise();
    } else if (mode == QLatin1String("N")) {
        view = new MainView(0, QString());
        view->show();
    } else {
        return 0;
    }
    view->SetSharedWord(&word);
    word.Write(quint32(view->winId()));

#ifdef VYR_WITH_AUTOMATION
    Automation::AutomationServer::StartFromEnvironment(QStringLiteral("Vyr"));
#endif
    SingleInstanceWatch watch(word, view, mode == QLatin1String("L"));
    watch.Start();
    return app.exec();
}
