// The nine confirm dialogs under a real X server: sizes, titles, each button's signals followed by
// closed(), the title bar's close button, and which dialogs their title bar drags.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "ChangeLanguageView.h"
#include "CheckUpdateView.h"
#include "CloseLoopRecordHintView.h"
#include "CpuHintView.h"
#include "DelDownloadFile.h"
#include "DelPicHintView.h"
#include "FormatView.h"
#include "OpenLoopRecordHintView.h"
#include "ReLoginView.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using namespace CustomWidgetTest;

namespace {

// The list leaves out closed(), which the test appends itself; it is empty for a button that does
// nothing but close.
struct ButtonCase
{
    QString caption;
    QStringList signalsBeforeClose;
};

// One row of expectations for a dialog. `size` is both its minimum and maximum, `leftSpace` is the
// x of the title text, and `movable` tells whether dragging the title bar moves the window.
struct DialogCase
{
    std::string name;
    std::function<QYkWidget::Window*()> make;
    QSize size;
    QString title;
    int leftSpace;
    bool movable;
    std::vector<ButtonCase> buttons;
};

// Test names and failure messages show the class.
void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

// Hides the dialog's type behind a common signature so that all of them fit in one table. Each
// call builds a new dialog without a parent, which the caller must delete.
template <typename Dialog>
std::function<QYkWidget::Window*()> Maker()
{
    return [] { return new Dialog(nullptr); };
}

// A local static is built on the first call, so the table is ready even when test registration
// asks for it during static initialisation. The update dialog's button has an empty caption here
// because its text is set by whoever opens it.
const std::vector<DialogCase>& Cases()
{
    static const std::vector<DialogCase> cases{
        {"ChangeLanguageView", Maker<ChangeLanguageView>(), {440, 257}, "语言变更", 177, true,
         {{"取消", {"sigCancel"}}, {"确定", {"sigSure"}}}},
        {"CheckUpdateView", Maker<CheckUpdateView>(), {440, 257}, "检测版本更新", 162, true, {{"", {"sigSure"}}}},
        {"CloseLoopRecordHintView", Maker<CloseLoopRecordHintView>(), {440, 257}, "关闭循环录制模式", 146, true,
         {{"确定", {"sigSure"}}, {"取消", {"sigCancel"}}}},
        {"CpuHintView", Maker<CpuHintView>(), {440, 350}, "温馨提示", 178, true, {{"我知道了", {"sigSure"}}}},
        {"DelDownloadFile", Maker<DelDownloadFile>(), {450, 267}, "删除下载文件", 162, false,
         {{"取消", {"sigCancel"}}, {"确定", {"sigSure"}}}},
        {"DelPicHintView", Maker<DelPicHintView>(), {440, 257}, "删除文件", 162, false,
         {{"取消", {"sigCancel"}}, {"确定", {"sigSure"}}}},
        {"FormatView", Maker<FormatView>(), {440, 257}, "", 146, true, {{"取消", {}}, {"确定", {"sigFormat"}}}},
        {"OpenLoopRecordHintView", Maker<OpenLoopRecordHintView>(), {440, 257}, "开启循环录制模式", 146, true,
         {{"我知道了", {}}}},
        {"ReLoginView", Maker<ReLoginView>(), {440, 257}, "身份信息已过期!", 146, true,
         {{"取消", {}}, {"去登录", {"sigReLogin"}}}},
    };
    return cases;
}

class ConfirmDialogs : public ::testing::TestWithParam<DialogCase>
{
protected:
    // A fresh dialog, shown at (100, 100), with its signals and closed() logged.
    QYkWidget::Window* Open()
    {
        // The new dialog is made first and then replaces the previous one, so a test may call
        // Open() once per button.
        dialog.reset(GetParam().make());
        dialog->move(100, 100);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Attached only after the dialog is up, so signals from showing it are not recorded.
        // closed() is passed by name because it is inherited and Watch() would otherwise skip it.
        log = std::make_unique<SignalLog>();
        log->Watch(dialog.get(), {"closed()"});
        return dialog.get();
    }

    QYkWidget::TitleBar* Bar() const { return dialog->findChild<QYkWidget::TitleBar*>(); }

    // The dialogs do not delete themselves; the test owns each one.
    std::unique_ptr<QYkWidget::Window> dialog;
    // Declared after the dialog and so destroyed before it: nothing is recorded while the dialog
    // is being deleted.
    std::unique_ptr<SignalLog> log;
};

}  // namespace

TEST_P(ConfirmDialogs, SizeTitleAndLeftSpace)
{
    const DialogCase& c = GetParam();
    Open();
    EXPECT_EQ(dialog->size(), c.size);
    // Equal minimum and maximum mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), c.size);
    EXPECT_EQ(dialog->maximumSize(), c.size);
    QYkWidget::TitleBar* bar = Bar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 48);
    // The bar spans the content area inside the 10 px shadow band.
    EXPECT_EQ(bar->mapTo(dialog.get(), QPoint(0, 0)), QPoint(10, 10));
    auto* title = bar->findChild<QYkWidget::Text*>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetText(), c.title);
    EXPECT_EQ(title->x(), c.leftSpace);
}

TEST_P(ConfirmDialogs, EachButtonEmitsItsAnswerThenClosed)
{
    // Every answer closes the dialog, so each button gets a fresh one. For the cancel button of
    // the language dialog the log must read sigCancel, closed, in that order.
    for (const ButtonCase& button : GetParam().buttons) {
        SCOPED_TRACE(button.caption.toStdString());
        Open();
        QAbstractButton* target = ButtonWithText(*dialog, button.caption);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->size(), QSize(94, 36));
        log->names.clear();
        Click(target);
        QStringList expected = button.signalsBeforeClose;
        expected << "closed";
        EXPECT_EQ(log->names, expected);
        // Receivers of the answer still find the dialog shown.
        EXPECT_EQ(log->shown.count(false), 0);
        // The check above includes the entry for closed(), so even that signal comes before the
        // dialog hides.
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_P(ConfirmDialogs, TitleBarCloseEmitsOnlyClosed)
{
    Open();
    const QList<QYkWidget::IButton*> buttons = Bar()->findChildren<QYkWidget::IButton*>();
    ASSERT_EQ(buttons.size(), 1) << "only the close button";
    Click(buttons.first());
    // Closing from the title bar must not count as an answer, not even as a cancel.
    EXPECT_EQ(log->names, QStringList{"closed"});
    EXPECT_FALSE(dialog->isVisible());
}

TEST_P(ConfirmDialogs, TitleBarDragsOnlyTheMovableDialogs)
{
    Open();
    QYkWidget::TitleBar* bar = Bar();
    // The stretch between the title and the close button: no child covers it.
    const QPoint free(bar->width() / 2, bar->height() / 2);
    // A child at this point would take the press in real use, and the drag would not start from
    // the bar.
    ASSERT_EQ(bar->childAt(free), nullptr);
    // Read back instead of assuming (100, 100), as a window manager may place the window
    // elsewhere.
    const QPoint start = dialog->pos();
    // Taken in global coordinates before the drag, because the bar moves along with the dialog.
    const QPoint grab = bar->mapToGlobal(free);
    QTest::mousePress(bar, Qt::LeftButton, {}, free);
    const QPoint to = grab + QPoint(30, 40);
    // Built by hand so that the event carries the held left button, which a drag needs. The target
    // is 30 px right and 40 px down from the grab point, so a movable dialog at (100, 100) ends at
    // (130, 140).
    QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, free);
    EXPECT_EQ(dialog->pos(), GetParam().movable ? start + QPoint(30, 40) : start);
}

// Names each test after its dialog instead of a number, so the names in the table must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, ConfirmDialogs, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

TEST(DelDownloadFile, CheckedBoxAsksToDeleteTheFileInstead)
{
    struct Case
    {
        bool check;
        QStringList expected;
    };
    // The ticked box replaces the answer and does not add to it: sigDelFile comes without sigSure,
    // and the other way round.
    for (const Case& c : {Case{true, {"sigDelFile", "closed"}}, Case{false, {"sigSure", "closed"}}}) {
        DelDownloadFile dialog(nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        SignalLog log;
        log.Watch(&dialog, {"closed()"});
        auto* box = dialog.findChild<QYkWidget::CheckBox*>();
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->IsChecked());
        if (c.check)
            Click(box);
        // Toggling the box answers nothing yet.
        EXPECT_TRUE(log.names.isEmpty());
        Click(ButtonWithText(dialog, "确定"));
        EXPECT_EQ(log.names, c.expected);
    }
}

TEST(CheckUpdateView, MessageAndButtonTextShowWhatTheOpenerSets)
{
    CheckUpdateView dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QYkWidget::Text* message = nullptr;
    for (auto* text : dialog.findChildren<QYkWidget::Text*>()) {
        // Skips the title, whose parent is the title bar, which leaves the message label.
        if (!qobject_cast<QYkWidget::TitleBar*>(text->parentWidget()))
            message = text;
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetText(), "");
    dialog.SetMessage("检测到最新版本!");
    dialog.SetButtonText("立即更新");
    EXPECT_EQ(message->GetText(), "检测到最新版本!");
    ASSERT_TRUE(ButtonWithText(dialog, "立即更新"));
    // The label fits the new text once painted: 14 px high lines, a few characters wide.
    WidgetTest::Render(dialog);
    // The label resizes some time after being painted, so the width is polled. More than 70 px
    // means that over five characters of 14 px fit.
    EXPECT_TRUE(WidgetTest::WaitFor([&] { return message->width() > 5 * 14; }));
    // 10 px of shadow band plus 60 px of indent inside the content.
    EXPECT_EQ(message->mapTo(&dialog, QPoint(0, 0)).x(), 10 + 60);
}

TEST(OpenLoopRecordHintView, DeclaresNoSignals)
{
    OpenLoopRecordHintView dialog(nullptr);
    const QMetaObject* meta = dialog.metaObject();
    // Covers only what the class itself declares; the inherited closed() lies below the offset and
    // does not count.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        EXPECT_NE(meta->method(i).methodType(), QMetaMethod::Signal) << meta->method(i).methodSignature().constData();
}

TEST(CloseLoopRecordHintView, ConfirmIsTheFlatButtonOnTheLeft)
{
    CloseLoopRecordHintView dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The lookup returns the base button type, so the cast is needed to reach IsFlat(); it is
    // unchecked and relies on both being TButton.
    auto* ok = static_cast<QYkWidget::TButton*>(ButtonWithText(dialog, "确定"));
    auto* cancel = static_cast<QYkWidget::TButton*>(ButtonWithText(dialog, "取消"));
    // The x values are relative to the parent, so the comparison holds only while both buttons
    // share one.
    EXPECT_LT(ok->x(), cancel->x());
    EXPECT_TRUE(ok->IsFlat());
    EXPECT_FALSE(cancel->IsFlat());
    // The usual order elsewhere: cancel flat on the left.
    ChangeLanguageView other(nullptr);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    auto* otherCancel = static_cast<QYkWidget::TButton*>(ButtonWithText(other, "取消"));
    EXPECT_TRUE(otherCancel->IsFlat());
    EXPECT_LT(otherCancel->x(), ButtonWithText(other, "确定")->x());
}
