// The two confirm questions of the device list under a real X server: sizes, answers, the title
// bar's close button, the replaceable title and message, and the painted title bar and message.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "DelDevView.h"
#include "DelGroupView.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"

#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

using namespace CustomWidgetTest;

namespace {

// Everything in which the two dialogs differ, so one set of tests can run on both.
struct DialogCase
{
    // Also becomes the suffix of the test name, so it has to be unique and made of letters, digits
    // or underscores.
    std::string name;
    // Builds a new dialog on each call, and the caller owns it.
    std::function<QYkWidget::Window*()> make;
    QSize size;
    QString title;
    QString message;
    // Gap between the title bar and the message.
    int messageGap;
    // The expected signals in order: the answer first, then the closing.
    QStringList onSure;
    QStringList onCancel;
};

// Google Test finds this overload through the argument's namespace and prints the name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<DialogCase>& Cases()
{
    // The list stores factories and no dialogs, so collecting the cases for registration creates
    // no widget.
    static const std::vector<DialogCase> cases{
        {"DelDevView", [] { return new DelDevView(nullptr); }, {420, 237}, "删除设备", "你确定要删除此设备?", 38,
         {"sigSure", "closed"}, {"sigCancel", "closed"}},
        {"DelGroupView", [] { return new DelGroupView(nullptr); }, {440, 257}, "删除分组", "你确定要删除此分组?", 40,
         {"sigDelGroup", "closed"}, {"closed"}},
    };
    return cases;
}

// The label that is not the title bar's.
QYkWidget::Text* Message(QWidget& dialog)
{
    // The title bar has a label of the same type, so labels whose direct parent is a title bar are
    // passed over. The result is null if no other label exists.
    for (auto* text : dialog.findChildren<QYkWidget::Text*>()) {
        if (!qobject_cast<QYkWidget::TitleBar*>(text->parentWidget()))
            return text;
    }
    return nullptr;
}

class ConfirmDialogs : public ::testing::TestWithParam<DialogCase>
{
protected:
    // Called at the start of each test. The dialog is built from the current case and has to be on
    // screen before it is clicked or measured.
    void Open()
    {
        dialog.reset(GetParam().make());
        dialog->move(100, 100);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The log is attached after the dialog is exposed, so it holds only what the test's own
        // clicks cause.
        log = std::make_unique<SignalLog>();
        log->Watch(dialog.get(), {"closed()"});
    }

    QYkWidget::TitleBar* Bar() const { return dialog->findChild<QYkWidget::TitleBar*>(); }

    std::unique_ptr<QYkWidget::Window> dialog;
    // Declared after the dialog, so it is destroyed first, while the dialog it watches is still
    // alive.
    std::unique_ptr<SignalLog> log;
};

}  // namespace

TEST_P(ConfirmDialogs, SizesTitleAndMessage)
{
    const DialogCase& c = GetParam();
    Open();
    EXPECT_EQ(dialog->size(), c.size);
    // Minimum and maximum both equal the size, which means the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), c.size);
    EXPECT_EQ(dialog->maximumSize(), c.size);
    EXPECT_EQ(dialog->windowTitle(), c.title);
    EXPECT_FALSE(dialog->windowIcon().isNull());
    // The dialog is owned by its caller, here a unique_ptr, and can be shown again. If closing
    // deleted it, that owner would delete it a second time.
    EXPECT_FALSE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QYkWidget::TitleBar* bar = Bar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 48);
    auto* title = bar->findChild<QYkWidget::Text*>();
    EXPECT_EQ(title->GetText(), c.title);
    EXPECT_EQ(title->x(), 178);
    QYkWidget::Text* message = Message(*dialog);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetText(), c.message);
    // Horizontally a 10 px shadow band and a 60 px indent, vertically the band, the 48 px bar and
    // the gap. That gives (70, 96) for the device dialog and (70, 98) for the group dialog.
    EXPECT_EQ(message->mapTo(dialog.get(), QPoint(0, 0)), QPoint(10 + 60, 10 + 48 + c.messageGap));
    // Both answers are 94 x 36 and 104 px apart; cancel is the flat one.
    auto* cancel = static_cast<QYkWidget::TButton*>(ButtonWithText(*dialog, "取消"));
    auto* ok = static_cast<QYkWidget::TButton*>(ButtonWithText(*dialog, "确定"));
    ASSERT_TRUE(cancel && ok);
    EXPECT_EQ(cancel->size(), QSize(94, 36));
    EXPECT_EQ(ok->size(), QSize(94, 36));
    // Measured from the right edge of cancel to the left edge of OK, so the 104 px are free space
    // and not the distance between their origins.
    EXPECT_EQ(ok->x() - cancel->x() - cancel->width(), 104);
    EXPECT_EQ(ok->y(), cancel->y());
    EXPECT_TRUE(cancel->IsFlat());
    EXPECT_FALSE(ok->IsFlat());
}

TEST_P(ConfirmDialogs, SureEmitsOnceWhileShownThenHides)
{
    Open();
    Click(ButtonWithText(*dialog, "确定"));
    EXPECT_EQ(log->names, GetParam().onSure);
    // The log keeps the dialog's visibility for each signal. No false entry means that handlers,
    // the one for closed included, run before the dialog hides.
    EXPECT_EQ(log->shown.count(false), 0) << "the answer comes while the dialog is shown";
    EXPECT_FALSE(dialog->isVisible());
    // Kept and shown again, it asks the same.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(Message(*dialog)->GetText(), GetParam().message);
    EXPECT_EQ(Bar()->findChild<QYkWidget::Text*>()->GetText(), GetParam().title);
    // Drops the names of the first round so that the second answer is compared by itself.
    log->names.clear();
    Click(ButtonWithText(*dialog, "确定"));
    EXPECT_EQ(log->names, GetParam().onSure);
}

TEST_P(ConfirmDialogs, CancelAnswersOnlyWhereTheDialogAsksForIt)
{
    Open();
    Click(ButtonWithText(*dialog, "取消"));
    // The device dialog reports sigCancel before it closes. The group dialog has no signal for a
    // refusal and only reports closed.
    EXPECT_EQ(log->names, GetParam().onCancel);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_P(ConfirmDialogs, TitleBarCloseOnlyHides)
{
    Open();
    const QList<QYkWidget::IButton*> buttons = Bar()->findChildren<QYkWidget::IButton*>();
    ASSERT_EQ(buttons.size(), 1) << "only the close button";
    Click(buttons.first());
    // Closing by the title bar is no answer, so even the device dialog leaves sigCancel out here.
    EXPECT_EQ(log->names, QStringList{"closed"});
    EXPECT_FALSE(dialog->isVisible());
}

TEST_P(ConfirmDialogs, GrabShowsTheTitleBarAndTheMessageInTheirColours)
{
    const DialogCase& c = GetParam();
    Open();
    QYkWidget::Text* message = Message(*dialog);
    // The label gets its final width only when the layout has run. Grabbing earlier could show the
    // message cut off or out of place.
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return message->width() > 100; }));
    // A fixed pixel format keeps the colour comparison independent of what grab() returns.
    const QImage image = dialog->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The bar fills the top 48 rows of the content area inside the 10 px shadow band.
    EXPECT_EQ(WidgetTest::ColorBounds(image, QColor("#F4F7F9"), 0), QRect(10, 10, c.size.width() - 20, 48));
    // Above the buttons, blue only in the message's line, starting at its place.
    const int buttonsTop = ButtonWithText(*dialog, "确定")->mapTo(dialog.get(), QPoint(0, 0)).y();
    // The image is cut off where the buttons begin, so their colours cannot widen the bounds. The
    // tolerance of 8 admits slight differences in the text's blue.
    const QRect blue = WidgetTest::ColorBounds(image.copy(0, 0, image.width(), buttonsTop), QColor("#0080FF"), 8);
    ASSERT_TRUE(blue.isValid());
    const QPoint at(10 + 60, 10 + 48 + c.messageGap);
    EXPECT_GE(blue.left(), at.x());
    // A glyph may begin a little right of its label's edge, so up to 3 px are allowed.
    EXPECT_LE(blue.left(), at.x() + 3);
    EXPECT_GE(blue.top(), at.y());
    EXPECT_LE(blue.bottom(), at.y() + message->height());
    // The blue has to span more than half of the label, so a single painted fragment would not
    // pass.
    EXPECT_GT(blue.width(), message->width() / 2);
}

INSTANTIATE_TEST_SUITE_P(All, ConfirmDialogs, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

TEST(DelDevView, CallersReplaceTitleAndMessage)
{
    DelDevView dialog(nullptr);
    dialog.SetTitle("停止预览");
    dialog.SetMessage("录像中，停止录像并保存?");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // SetTitle reaches the label in the title bar, while the window title keeps its first text.
    EXPECT_EQ(dialog.findChild<QYkWidget::TitleBar*>()->findChild<QYkWidget::Text*>()->GetText(), "停止预览");
    EXPECT_EQ(Message(dialog)->GetText(), "录像中，停止录像并保存?");
    // The task bar keeps naming the deletion.
    EXPECT_EQ(dialog.windowTitle(), "删除设备");
}

TEST(DelDevView, DeclaresItsTwoAnswersInOrder)
{
    const QMetaObject& meta = DelDevView::staticMetaObject;
    QStringList declared;
    // Starting at methodOffset() skips everything inherited from the base classes. A slot or
    // invokable method added to the class would appear here too and fail the comparison, as would
    // a change of order.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        declared << QString::fromLatin1(meta.method(i).methodSignature());
    EXPECT_EQ(declared, (QStringList{"sigSure()", "sigCancel()"}));
}
