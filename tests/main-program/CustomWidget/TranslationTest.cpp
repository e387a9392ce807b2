// The English translation compiled from the project's .ts file covers every fixed text of the
// common widgets.
#include "CustomWidgetFixture.h"

#include "ChangeLanguageView.h"
#include "CheckUpdateView.h"
#include "CloseLoopRecordHintView.h"
#include "CpuHintView.h"
#include "DelDownloadFile.h"
#include "DelPicHintView.h"
#include "DevMenu.h"
#include "FileMenu.h"
#include "FormatView.h"
#include "GroupMenu.h"
#include "IdSelectMenu.h"
#include "OpenLoopRecordHintView.h"
#include "ReLoginView.h"
#include "SystemMenu.h"
#include "deviceNumHint.h"
#include "widgets/Text.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace CustomWidgetTest;

using CustomWidgetEnglish = EnglishFixture;

TEST_F(CustomWidgetEnglish, EveryFixedTextIsTranslated)
{
    // Comes before any widget is made, so that the constructors below already run under this
    // language.
    SetLanguage(2);
    // Factories instead of finished widgets, so that each widget is built, checked and destroyed
    // before the next one exists.
    const std::function<QWidget*()> makers[] = {
        [] { return new ChangeLanguageView(nullptr); },
        [] { return new CheckUpdateView(nullptr); },
        [] { return new CloseLoopRecordHintView(nullptr); },
        [] { return new CpuHintView(nullptr); },
        [] { return new DelDownloadFile(nullptr); },
        [] { return new DelPicHintView(nullptr); },
        [] { return new FormatView(nullptr); },
        [] { return new OpenLoopRecordHintView(nullptr); },
        [] { return new ReLoginView(nullptr); },
        [] { return new SystemMenu(nullptr); },
        [] {
            auto* menu = new DevMenu(false, nullptr);
            // Puts the menu into its playing state before its texts are collected, so it is
            // checked in that state.
            menu->SetPlayState(true);
            return menu;
        },
        [] { return new GroupMenu(nullptr); },
        [] { return new FileMenu(nullptr); },
        [] { return new IdSelectMenu({"101"}, nullptr); },
        [] { return new deviceNumHint(nullptr); },
    };
    for (const auto& make : makers) {
        // The widgets are made without a parent, so this pointer is their only owner and deletes
        // each one at the end of its round.
        std::unique_ptr<QWidget> widget(make());
        // A Han character in a visible text means that it fell back to its Chinese source. The
        // failure message names the widget class and the text, which leads to the missing entry.
        for (const QString& text : VisibleTexts(*widget))
            EXPECT_FALSE(HasHan(text)) << widget->metaObject()->className() << ": " << text.toStdString();
    }
}

// The scan above only proves that no Chinese is left. These samples pin the wording, including
// texts with inserted values such as ID:7.
TEST_F(CustomWidgetEnglish, SamplesReadAsIntended)
{
    ChangeLanguageView view(nullptr);
    EXPECT_TRUE(VisibleTexts(view).contains("Language Change"));
    ReLoginView relogin(nullptr);
    EXPECT_EQ(relogin.windowTitle(), "Log In Again");
    IdSelectMenu menu({"7"}, nullptr);
    EXPECT_TRUE(VisibleTexts(menu).contains("ID:7"));
    EXPECT_TRUE(VisibleTexts(menu).contains("All"));
    deviceNumHint hint(nullptr);
    hint.SetNum(3, 10);
    // The hint spreads its sentence over several labels. Joining them in the order findChildren
    // lists them gives the line a user reads, with the 3 and 10 from SetNum in place.
    QString line;
    for (auto* part : hint.findChildren<QYkWidget::Text*>())
        line += part->GetText();
    EXPECT_EQ(line, "Managed devices (3/10)");
}
