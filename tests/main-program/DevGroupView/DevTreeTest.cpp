// The device tree in a real window: heights, scrolling, selection and the painted rows.
#include "DevListWidget.h"
#include "GroupWidget.h"
#include "ItemWidget.h"
#include "NicknameMap.h"
#include "widgets/CheckBox.h"
#include "widgets/ScrollArea.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Info = YK::Protocol::Device::Info;
using DeviceStat = YK::Protocol::Device::LoginHelper::DeviceStat;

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

// The tree three levels deep in a shown window, as the main window holds it.
class DevTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 700);
        QWidget* level = window.get();
        for (int i = 0; i < 2; ++i) {
            auto* inner = new QWidget(level);
            auto* layout = new QVBoxLayout(level);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(inner);
            level = inner;
        }
        auto* layout = new QVBoxLayout(level);
        layout->setContentsMargins(0, 0, 0, 0);
        tree = new DevListWidget(level);
        layout->addWidget(tree);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<QWidget> window;
    DevListWidget* tree = nullptr;
};

TEST_F(DevTree, HeightFollowsGroupsAndExpandedDevices)
{
    QMap<int, DeviceStat> states;
    tree->UpdateDevList({}, states);
    EXPECT_EQ(tree->scrollAreaHeight(), 68);
    tree->UpdateDevList({MakeGroup("all", true, {})}, states);
    EXPECT_EQ(tree->scrollAreaHeight(), 68 + 36);
    tree->UpdateDevList({MakeGroup("all", true, {1, 2, 3}), MakeGroup("yard", false, {2, 3})}, states);
    EXPECT_EQ(tree->scrollAreaHeight(), 68 + 36 + 3 * 34 + 36);
    EXPECT_EQ(tree->Content()->height(), tree->scrollAreaHeight());
    GroupWidget* yard = tree->Groups().at(1);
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
    QTest::qWait(0);
    QScrollBar* bar = tree->Scroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), tree->height());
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
    states.insert(1, DeviceStat{1, true, false});
    states.insert(2, DeviceStat{0, true, false});
    tree->UpdateDevList({MakeGroup("all", true, {1, 2, 3}), MakeGroup("yard", true, {3})}, states);
    emit tree->sigSelectIDChange(3);
    for (GroupWidget* group : tree->Groups())
        EXPECT_EQ(group->Rows()->SelectedDevId(), 3);
    QTest::qWait(50);
    const QImage rows = tree->Groups().at(0)->Rows()->grab().toImage();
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
    tree->UpdateDevListInfo(shorter);
    EXPECT_EQ(tree->Groups().at(0)->Rows()->Devices().size(), 1);
    EXPECT_EQ(tree->Groups().at(1)->Rows()->Devices().size(), 1);
    // A double click below the last row starts nothing.
    int starts = 0;
    QObject::connect(tree, &DevListWidget::sigStartPlay, [&starts](Info&, int) { ++starts; });
    QTest::mouseDClick(tree->Groups().at(0)->Rows(), Qt::LeftButton, {}, QPoint(50, 34 + 10));
    EXPECT_EQ(starts, 0);
}

TEST_F(DevTree, LongGroupNameEndsInAnEllipsisAndTheSetRequestCarriesItWhole)
{
    QMap<int, DeviceStat> states;
    const QString longName = QString(40, QChar('W'));
    tree->UpdateDevList({MakeGroup("all", true, {}), MakeGroup(longName, true, {})}, states);
    GroupWidget* group = tree->Groups().at(1);
    EXPECT_TRUE(group->NameShortened());
    EXPECT_TRUE(longName.startsWith(group->ShownName()));
    EXPECT_FALSE(tree->Groups().at(0)->NameShortened());
    EXPECT_EQ(group->Name(), longName);
}

}  // namespace
