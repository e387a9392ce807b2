// The English translation covers every fixed text of the device-list dialogs.
#include "CustomWidgetFixture.h"

#include "AddGroupView.h"
#include "DelDevView.h"
#include "DelGroupView.h"
#include "SetGroupView.h"

#include <functional>
#include <memory>

using namespace CustomWidgetTest;
using YK::Protocol::Device::Info;

using DevGroupEnglish = EnglishFixture;

TEST_F(DevGroupEnglish, EveryFixedTextIsTranslated)
{
    Info device;
    device.id = 12;
    // Factories, not ready widgets, so that each dialog is built, read and deleted before the next
    // one.
    const std::function<QWidget*()> makers[] = {
        [] { return new DelDevView(nullptr); },
        [] { return new DelGroupView(nullptr); },
        [&] { return new AddGroupView({device}, nullptr); },
        [&] { return new SetGroupView("g", {device}, {device}, nullptr); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<QWidget> widget(make());
        for (const QString& text : VisibleTexts(*widget))
            EXPECT_FALSE(HasHan(text)) << widget->metaObject()->className() << ": " << text.toStdString();
    }
}

// The test above accepts English of any wording; this one pins the exact words of three texts.
TEST_F(DevGroupEnglish, SamplesReadAsIntended)
{
    DelDevView question(nullptr);
    EXPECT_EQ(question.windowTitle(), "Delete Device");
    SetGroupView members("g", {}, {}, nullptr);
    EXPECT_TRUE(VisibleTexts(members).contains("Remove"));
    EXPECT_TRUE(VisibleTexts(members).contains("Enter a group name"));
}
