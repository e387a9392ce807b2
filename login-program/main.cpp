// VyrLogin: goes on only when no program runs or the main program has just handed over.
#include "LoginView.h"
#include "appcommon/AppLanguage.h"
#include "appcommon/AppSettings.h"
#include "appcommon/LogMessageHandler.h"
#include "appcommon/SharedWord.h"
#include "appcommon/SingleInstanceWatch.h"
#include "widgets/TextInput.h"
#ifdef VYR_WITH_AUTOMATION
#include "automation/AutomationServer.h"
#endif

#include <QApplication>
#include <QDebug>
#include <QTranslator>

#include <ctime>

namespace {
// How long a start waits for the main program that handed over to let go of the word.
constexpr int kHandOverWaitMs = 5000;
}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && qstrcmp(argv[1], "-Vyrlogout") == 0) {
        qInstallMessageHandler(LogMessageHandler);
        LoginView::SetLogging(true);
    }

    SharedWord word;
    const auto running = word.ReadPeer();
    if (running) {
        qDebug() << std::clock() << "winId" << *running;
        if (*running != 1)
            return 0;
    }

    // The web view of the agreement shares its GL contexts; the word needs the event loop.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (!word.Hold(running ? kHandOverWaitMs : kHandOverWaitMs / 5))
        return 0;

    QTranslator translator;
    {
        auto settings = AppSettings::Open();
        const int language = AppLanguage::LoadAndInstall(*settings, translator);
        qDebug() << "language num:" << language;
    }

    // The log-in inputs draw no outline of their own.
    QYkWidget::InputColors colors = QYkWidget::TextInput::DefaultColors();
    colors.border = QColor(Qt::transparent);
    colors.activeBorder = QColor(Qt::transparent);
    QYkWidget::TextInput::SetDefaultColors(colors);

    auto* view = new LoginView;
    view->SetSharedWord(&word);
    view->show();
    word.Write(quint32(view->winId()));

#ifdef VYR_WITH_AUTOMATION
    Automation::AutomationServer::StartFromEnvironment(QStringLiteral("VyrLogin"));
#endif
    SingleInstanceWatch watch(word, view, true);
    watch.Start();
    return app.exec();
}
