// The device tree in a real window: heights, scrolling, selection and the painted rows.
#include "DevListWidget.h"
#include "DevMenu.h"
#include "GroupMenu.h"
#include "GroupWidget.h"
#include "ItemWidget.h"
#include "NicknameMap.h"
#include "WidgetTestSupport.h"
#include "widgets/CheckBox.h"
#include "widgets/ITButton.h"
#include "widgets/ScrollArea.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Info = YK::Protocol::Device::Info;
using DeviceStat = YK::Protocol::Device::LoginHelper::DeviceStat;

// Only the ids are filled in; all other device fields keep their defaults.
DevListSystem::Group MakeGroup(const QString& name, bool expand, const QList<int>& ids)
{
    DevListSystem::Group group;
    group.name = name;
    group.expand = expand;
    for (int id : ids) {
        Info info;
        info.id = id;
        group.devList << info;
    }
    return group;
}

// Stands in for the main window, which turns every press that reaches it into the tree's
// sigPressNotMenu; reporting can be held back to arm a menu without opening it.
class PressReportingWindow : public QWidget {
public:
    // Set by the fixture once the tree exists. Until then a press on the window has no effect.
    DevListWidget* tree = nullptr;
    bool reporting = true;

protected:
    // Runs only for presses that no child accepted, since Qt passes an ignored mouse event up to
    // the parents.
    void mousePressEvent(QMouseEvent*) override
    {
        if (tree && reporting)
            emit tree->sigPressNotMenu();
    }
};

// The tree three levels deep in a shown window, as the main window holds it.
class DevTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<PressReportingWindow>();
        window->resize(400, 700);
        QWidget* level = window.get();
        // Each round puts one more widget inside the last, so the tree's direct parent is not the
        // window. The menu test relies on this depth when it expects the window as the menu's
        // parent.
        for (int i = 0; i < 2; ++i) {
            auto* inner = new QWidget(level);
            auto* layout = new QVBoxLayout(level);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(inner);
            level = inner;
        }
        auto* layout = new QVBoxLayout(level);
        // Without margins the tree fills the window, so its height equals the window's and the
        // expected positions need no offset.
        layout->setContentsMargins(0, 0, 0, 0);
        tree = new DevListWidget(level);
        window->tree = tree;
        layout->addWidget(tree);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A press as the window system delivers it: to the widget under the cursor, passed on to
    // its parents while ignored.
    void Press(QWidget* target, QPoint at, Qt::MouseButton button)
    {
        // Sent through the native window handle and not to the widget itself, so Qt does its own
        // hit testing and passes ignored presses upwards. A direct call would skip both.
        const QPoint inWindow = target->mapTo(window.get(), at);
        // Moving first makes the widget that was under the pointer receive its leave event before
        // the new press arrives.
        QTest::mouseMove(window->windowHandle(), inWindow);
        QTest::mousePress(window->windowHandle(), button, {}, inWindow);
        QTest::mouseRelease(window->windowHandle(), button, {}, inWindow);
    }

    // The groups stand one under the other once the content's layout has run.
    bool LaidOut() const
    {
        // Each group must start where the one above ends, beginning at 0. Before the layout has
        // run the positions do not add up; with no groups the answer is true.
        int y = 0;
        for (GroupWidget* group : tree->Groups()) {
            if (group->y() != y)
                return false;
            y += group->height();
        }
        return true;
    }

    std::unique_ptr<PressReportingWindow> window;
    DevListWidget* tree = nullptr;
};

TEST_F(DevTree, HeightFollowsGroupsAndExpandedDevices)
{
    QMap<int, DeviceStat> states;
    tree->UpdateDevList({}, states);
    // 68 px are there even without groups. Each group header adds 36 and each device of an
    // expanded group adds 34.
    EXPECT_EQ(tree->scrollAreaHeight(), 68);
    tree->UpdateDevList({MakeGroup("all", true, {})}, states);
    EXPECT_EQ(tree->scrollAreaHeight(), 68 + 36);
    tree->UpdateDevList({MakeGroup("all", true, {1, 2, 3}), MakeGroup("yard", false, {2, 3})}, states);
    // The folded group counts with its header alone: 68 + 36 + 102 + 36 = 242.
    EXPECT_EQ(tree->scrollAreaHeight(), 68 + 36 + 3 * 34 + 36);
    EXPECT_EQ(tree->Content()->height(), tree->scrollAreaHeight());
    GroupWidget* yard = tree->Groups().at(1);
    // The check box in the header folds and unfolds the group. Its two devices add 68 px, making
    // 310, and the second click takes them away again.
    yard->findChild<QYkWidget::CheckBox*>()->click();
    EXPECT_EQ(tree->scrollAreaHeight(), 68 + 36 + 3 * 34 + 36 + 2 * 34);
    yard->findChild<QYkWidget::CheckBox*>()->click();
    EXPECT_EQ(tree->scrollAreaHeight(), 68 + 36 + 3 * 34 + 36);
}

TEST_F(DevTree, ScrollToCentresBetweenTopAndBottom)
{
    QList<int> ids;
    for (int i = 1; i <= 60; ++i)
        ids << i;
    QMap<int, DeviceStat> states;
    tree->UpdateDevList({MakeGroup("all", true, ids)}, states);
    // Lets the pending layout events run, because the scroll bar's maximum is stale until then.
    QTest::qWait(0);
    QScrollBar* bar = tree->Scroll()->verticalScrollBar();
    // The centring cases need values beyond one view height and below the maximum. Sixty rows make
    // 68 + 36 + 2040 = 2144 px of content in a 700 px window, which leaves room for both.
    ASSERT_GT(bar->maximum(), tree->height());
    // Without centring the value is used as it is. With centring, a value below the view height
    // goes to the top and the maximum stays the maximum. In between, half a view is subtracted:
    // for a height of 700, 710 becomes 360.
    const struct {
        bool centre;
        int value;
        int expected;
    } cases[] = {{false, 300, 300},
                 {true, tree->height() - 1, 0},
                 {true, bar->maximum(), bar->maximum()},
                 {true, tree->height() + 10, tree->height() + 10 - tree->height() / 2}};
    for (const auto& c : cases) {
        tree->ScrollTo(c.centre, c.value);
        EXPECT_EQ(bar->value(), c.expected) << c.centre << " " << c.value;
    }
}

TEST_F(DevTree, SelectionMarksTheDeviceInEveryGroupAndPaintsRowColours)
{
    QMap<int, DeviceStat> states;
    // Devices 1 and 2 differ only in the first field of their state, which decides between the two
    // greys checked below. Device 3 has no state and gets its colour from being selected.
    states.insert(1, DeviceStat{1, true, false});
    states.insert(2, DeviceStat{0, true, false});
    tree->UpdateDevList({MakeGroup("all", true, {1, 2, 3}), MakeGroup("yard", true, {3})}, states);
    // One emission reaches the rows of every group, so device 3 is marked in both groups that list
    // it.
    emit tree->sigSelectIDChange(3);
    for (GroupWidget* group : tree->Groups())
        EXPECT_EQ(group->Rows()->SelectedDevId(), 3);
    ASSERT_TRUE(WidgetTest::WaitFor([this] { return LaidOut(); }));
    const QImage rows = tree->Groups().at(0)->Rows()->grab().toImage();
    // Searches one row's 34 px band for a single pixel of exactly this colour. Blended edge pixels
    // do not match, and the leftmost 37 px are left out so that only the part right of them
    // decides.
    const auto hasColour = [&rows](int row, const QColor& colour) {
        for (int y = row * 34; y < row * 34 + 34; ++y)
            for (int x = 37; x < rows.width(); ++x)
                if (rows.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(0, QColor("#666666")));
    EXPECT_TRUE(hasColour(1, QColor("#CCCCCC")));
    EXPECT_TRUE(hasColour(2, QColor("#0080FF")));
}

TEST_F(DevTree, InfoWithFewerGroupsLeavesTheRowsAndAMenuActionOfAGoneRowDoesNothing)
{
    QMap<int, DeviceStat> states;
    tree->UpdateDevList({MakeGroup("all", true, {1, 2}), MakeGroup("yard", true, {2})}, states);
    QList<DevListSystem::Group> shorter{MakeGroup("all", true, {1})};
    // The list is one group shorter than the tree. The first group takes over its single device,
    // and the second, which has no counterpart, keeps the row it had.
    tree->UpdateDevListInfo(shorter);
    EXPECT_EQ(tree->Groups().at(0)->Rows()->Devices().size(), 1);
    EXPECT_EQ(tree->Groups().at(1)->Rows()->Devices().size(), 1);
    // A double click below the last row starts nothing.
    int starts = 0;
    QObject::connect(tree, &DevListWidget::sigStartPlay, [&starts](Info&, int) { ++starts; });
    // y = 44 was in the second row, 34 to 67, which has just gone. The click lands on empty space
    // and must not start a device by its old index.
    QTest::mouseDClick(tree->Groups().at(0)->Rows(), Qt::LeftButton, {}, QPoint(50, 34 + 10));
    EXPECT_EQ(starts, 0);
}

TEST_F(DevTree, LongGroupNameEndsInAnEllipsisAndTheSetRequestCarriesItWhole)
{
    QMap<int, DeviceStat> states;
    // Forty wide letters do not fit into the header, while "all" does and stays whole.
    const QString longName = QString(40, QChar('W'));
    tree->UpdateDevList({MakeGroup("all", true, {}), MakeGroup(longName, true, {})}, states);
    GroupWidget* group = tree->Groups().at(1);
    EXPECT_TRUE(group->NameShortened());
    // ShownName() is a plain beginning of the name, so the ellipsis is not part of it. Name()
    // keeps the full text, which is what requests have to use.
    EXPECT_TRUE(longName.startsWith(group->ShownName()));
    EXPECT_FALSE(tree->Groups().at(0)->NameShortened());
    EXPECT_EQ(group->Name(), longName);
}

// The menus live in the window and stand at the press that armed them.
TEST_F(DevTree, MenusOpenOnTheWindowPressAfterTheRightPressThatArmedThem)
{
    QMap<int, DeviceStat> states;
    tree->UpdateDevList({MakeGroup("all", true, {1, 2}), MakeGroup("yard", true, {2})}, states);
    ASSERT_TRUE(WidgetTest::WaitFor([this] { return LaidOut(); }));
    GroupWidget* all = tree->Groups().at(0);
    GroupWidget* yard = tree->Groups().at(1);
    // value(0) gives null when the window holds no such menu. Unlike the group menus, which are
    // reached through their group, this one is looked up below the window.
    auto* devMenu = window->findChildren<DevMenu*>().value(0);
    ASSERT_NE(devMenu, nullptr);
    // Both menus follow the same rules, so one table drives them. The device row is hit at 34 +
    // 17, the middle of the second row.
    const struct {
        const char* what;
        QWidget* target;
        QPoint at;
        QWidget* menu;
    } cases[] = {{"group header", yard, QPoint(40, 18), yard->Menu()},
                 {"device row", all->Rows(), QPoint(50, 34 + 17), devMenu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint inWindow = c.target->mapTo(window.get(), c.at);
        // Armed by a press the window does not hear of; the window's next press opens it.
        window->reporting = false;
        Press(c.target, c.at, Qt::RightButton);
        EXPECT_FALSE(c.menu->isVisible()) << "armed only";
        window->reporting = true;
        // Plays the part of the window's next press without moving the pointer, so no leave event
        // can cancel the armed menu.
        emit tree->sigPressNotMenu();
        EXPECT_TRUE(c.menu->isVisible());
        EXPECT_EQ(c.menu->parentWidget(), window.get());
        // The menu opens where the right press happened, converted to window coordinates because
        // the window is its parent.
        EXPECT_EQ(c.menu->pos(), inWindow);
        // A press elsewhere hides it and opens nothing.
        Press(window.get(), QPoint(390, 690), Qt::LeftButton);
        EXPECT_FALSE(c.menu->isVisible());
        // The right press itself reaches the window, which opens the menu at once; one right
        // press opens it once.
        Press(c.target, c.at, Qt::RightButton);
        EXPECT_TRUE(c.menu->isVisible());
        // Opening uses up the armed state, so the next report only hides the menu. If the state
        // survived, the menu would open again here.
        emit tree->sigPressNotMenu();
        EXPECT_FALSE(c.menu->isVisible()) << "opened twice";
        // Armed, then a left press on the same spot, or leaving the widget: no menu.
        window->reporting = false;
        Press(c.target, c.at, Qt::RightButton);
        window->reporting = true;
        // The window does report this press, so the menu stays closed only because the left press
        // has cleared the armed state.
        Press(c.target, c.at, Qt::LeftButton);
        EXPECT_FALSE(c.menu->isVisible()) << "left press suppresses";
        window->reporting = false;
        Press(c.target, c.at, Qt::RightButton);
        window->reporting = true;
        // The pointer leaves the target before the button goes down, so the armed state is gone
        // when the window reports the press.
        Press(window.get(), QPoint(390, 690), Qt::LeftButton);
        EXPECT_FALSE(c.menu->isVisible()) << "leaving suppresses";
    }
}

TEST_F(DevTree, AllDevicesGroupMenuCannotSetOrDeleteAndAMenuNearTheBottomOpensUpwards)
{
    // Five folded groups need 68 + 5 x 36 = 248 px, more than this window's height, so the last
    // header lies close to the bottom edge.
    window->resize(400, 200);
    QMap<int, DeviceStat> states;
    tree->UpdateDevList({MakeGroup("all", false, {}), MakeGroup("a", false, {}), MakeGroup("b", false, {}),
                         MakeGroup("c", false, {}), MakeGroup("d", false, {})},
                        states);
    // The resize also needs time to reach the tree, so both its height and the positions of the
    // groups are awaited.
    ASSERT_TRUE(WidgetTest::WaitFor([this] { return tree->height() == 200 && LaidOut(); }));
    const auto items = [](GroupWidget* group) { return group->Menu()->findChildren<QYkWidget::ITButton*>(); };
    GroupWidget* first = tree->Groups().at(0);
    GroupWidget* last = tree->Groups().at(4);
    Press(first, QPoint(40, 18), Qt::RightButton);
    ASSERT_TRUE(first->Menu()->isVisible());
    ASSERT_EQ(items(first).size(), 3);
    EXPECT_TRUE(items(first).at(0)->isEnabled()) << "add";
    // The first group stands for all devices, so its menu offers adding a group but neither
    // changing nor deleting this one. The last group has all three entries enabled.
    EXPECT_FALSE(items(first).at(1)->isEnabled()) << "set";
    EXPECT_FALSE(items(first).at(2)->isEnabled()) << "delete";
    EXPECT_EQ(first->Menu()->pos(), first->mapTo(window.get(), QPoint(40, 18)));

    const QPoint inWindow = last->mapTo(window.get(), QPoint(40, 18));
    // Makes sure that the menu would not fit below the press. Otherwise the check for opening
    // upwards would prove nothing.
    ASSERT_GT(inWindow.y() + last->Menu()->height(), window->height());
    Press(last, QPoint(40, 18), Qt::RightButton);
    ASSERT_TRUE(last->Menu()->isVisible());
    // Opening one group's menu closes the one still open in another group.
    EXPECT_FALSE(first->Menu()->isVisible());
    // Moved up by its own height, the menu ends at the press position instead of starting there.
    EXPECT_EQ(last->Menu()->pos(), inWindow - QPoint(0, last->Menu()->height()));
    for (QYkWidget::ITButton* item : items(last))
        EXPECT_TRUE(item->isEnabled());
}

}  // namespace
