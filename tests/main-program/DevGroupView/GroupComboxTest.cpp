// The drop-down chooser and its list under a real X server: list sizes, placement, picks, the
// colour animations and who releases the list.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "GroupCombox.h"
#include "PopWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace CustomWidgetTest;

namespace {

// Texts are numbered from 0, so Items(3) gives 选项0, 选项1 and 选项2; no two are alike, and 0 gives an
// empty list.
QStringList Items(int n)
{
    QStringList items;
    for (int i = 0; i < n; ++i)
        items << QString("选项%1").arg(i);
    return items;
}

// A page that holds a chooser and lends it as the list's popup parent.
class GroupComboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page.resize(600, 400);
        page.move(200, 150);
        // The second argument is the popup parent, the third the chooser's own parent. Passing the
        // page for both makes the list a child of the page, which is what lets List() find it.
        combo = new GroupCombox("简体中文", &page, &page);
        // The size set here feeds later checks: the list's width comes from 240 and its position
        // from 40.
        combo->SetFixedSize(240, 40);
        combo->move(100, 60);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    // Searched afresh on each call, so no test holds a list pointer from before a SetItemList. It
    // gives null when the page has no list, and would not find one made without a popup parent.
    PopWidget* List() const { return page.findChild<PopWidget*>(); }
    QYkWidget::CheckBox* Arrow() const { return combo->findChild<QYkWidget::CheckBox*>(); }
    QYkWidget::Text* Label() const { return combo->findChild<QYkWidget::Text*>(); }
    // Dereferences List() unchecked, so the page must already hold a list.
    QList<QYkWidget::TButton*> ItemButtons() const { return List()->findChildren<QYkWidget::TButton*>(); }

    // Needs a closed list, since a click on the arrow toggles it. A failed ASSERT leaves only this
    // helper; the calling test is marked failed but runs on.
    void OpenList()
    {
        Click(Arrow());
        ASSERT_TRUE(Arrow()->IsChecked());
        ASSERT_TRUE(List()->isVisible());
    }

    QWidget page;
    GroupCombox* combo = nullptr;
};

}  // namespace

TEST_F(GroupComboxTest, ListHeightTable)
{
    struct Case
    {
        int items;
        int listHeight;
    };
    // Up to four items the list is as tall as its content: 24 * 4 + 20 = 116. From five on it
    // drops to 92, the height for three items, and the rest scrolls. One chooser serves all the
    // cases, so each SetItemList must also drop the buttons of the one before.
    for (const Case& c : {Case{1, 44}, Case{3, 92}, Case{4, 116}, Case{5, 92}, Case{9, 92}}) {
        SCOPED_TRACE(c.items);
        combo->SetItemList(Items(c.items), "");
        PopWidget* list = List();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetShadowWidth(), 1);
        // The shadow lies above and below: one item gives 44 + 2 * 1 = 46.
        EXPECT_EQ(list->height(), c.listHeight + 2 * list->GetShadowWidth());
        // The content always counts 24 px per item and 20 of margins, so five or more scroll.
        auto* area = list->findChild<ScrollArea*>();
        ASSERT_TRUE(area && area->widget());
        EXPECT_EQ(area->widget()->height(), 24 * c.items + 20);
        // The chooser's width less 1 px of shadow on each side.
        EXPECT_EQ(area->widget()->width(), 240 - 2);
        EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(ItemButtons().size(), c.items);
    }
}

TEST_F(GroupComboxTest, LongListScrollsWithTheWheelWithoutScrollBar)
{
    combo->SetItemList(Items(8), "");
    OpenList();
    auto* area = List()->findChild<ScrollArea*>();
    // Eight items make 24 * 8 + 20 = 212 px of content for a 92 px list. The scroll range is only
    // known once the open list is laid out, hence the wait.
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return area->verticalScrollBar()->maximum() > 0; }));
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    // One wheel notch is 120 in angle units; the minus sign scrolls down. The event goes straight
    // to the viewport, so the real pointer position plays no part.
    QWheelEvent wheel(QPointF(20, 20), area->viewport()->mapToGlobal(QPoint(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
}

TEST_F(GroupComboxTest, ItemHeightMakesTallerButtonsButTheContentStillCounts24)
{
    combo->SetItemHeight(30);
    combo->SetItemFontSize(15);
    combo->SetItemTextColor("#ff0000");
    // Only the next list takes them.
    combo->SetItemList(Items(3), "");
    for (QYkWidget::TButton* button : ItemButtons()) {
        EXPECT_EQ(button->height(), 30);
        EXPECT_EQ(button->textColor(), QColor("#ff0000"));
    }
    EXPECT_EQ(List()->findChild<ScrollArea*>()->widget()->height(), 24 * 3 + 20);
}

TEST_F(GroupComboxTest, MarginsApplyAtOnceAndToLaterLists)
{
    combo->SetItemList(Items(2), "");
    combo->SetPopupMargins(5, 6, 7, 8);
    // Looks the layout up on each call, so the second check reads the margins as they stand after
    // the new list, not those of the first one.
    auto margins = [&] { return List()->findChild<ScrollArea*>()->widget()->layout()->contentsMargins(); };
    EXPECT_EQ(margins(), QMargins(5, 6, 7, 8));
    combo->SetItemList(Items(3), "");
    EXPECT_EQ(margins(), QMargins(5, 6, 7, 8));
}

TEST_F(GroupComboxTest, CurrentTextPicksTheMatchingItemOrNothing)
{
    // The spy must exist before SetItemList, because a matching current text emits the pick during
    // that call.
    QSignalSpy picked(combo, &GroupCombox::sigSelectGroupId);
    combo->SetItemList({"简体中文", "繁體中文", "English"}, "Deutsch");
    EXPECT_EQ(picked.count(), 0);
    // Without a match the label keeps the text given to the constructor.
    EXPECT_EQ(Label()->GetText(), "简体中文");
    // "English" stands at 2 and 3, so the index tells which of the two was taken. The first item
    // differs from the earlier label, so a fallback to item 0 would show.
    combo->SetItemList({"中文", "繁體中文", "English", "English"}, "English");
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 2) << "the first match";
    EXPECT_EQ(Label()->GetText(), "English");
}

TEST_F(GroupComboxTest, SetCurrentIndexShowsAnItemAndIgnoresOthers)
{
    QSignalSpy picked(combo, &GroupCombox::sigSelectGroupId);
    combo->SetItemList({"简体中文", "繁體中文", "English"}, "");
    combo->SetCurrentIndex(1);
    // Index 1 is the second item; indices count from 0.
    EXPECT_EQ(Label()->GetText(), "繁體中文");
    // The settings may hold language 3, for which there is no item.
    for (int index : {3, -1, 100})
        combo->SetCurrentIndex(index);
    EXPECT_EQ(Label()->GetText(), "繁體中文");
    // Setting the index changes the label silently, unlike a click or a matching text in
    // SetItemList, so restoring a stored choice does not report it as a new pick.
    EXPECT_EQ(picked.count(), 0);
}

TEST_F(GroupComboxTest, ListOpensBelowTheChooserInItsPopupParent)
{
    combo->SetItemList(Items(3), "");
    OpenList();
    EXPECT_EQ(List()->parentWidget(), &page);
    // The chooser is 40 px high, so the list starts 4 px under it. Both positions are relative to
    // the page, which is the parent of both.
    EXPECT_EQ(List()->pos(), combo->pos() + QPoint(0, 44));
    EXPECT_EQ(List()->width(), combo->width());
    Click(Arrow());
    EXPECT_FALSE(List()->isVisible());
}

TEST_F(GroupComboxTest, PickingEmitsEvenTheCurrentItemAndClosesTheList)
{
    combo->SetItemList({"最小化到托盘", "退出程序"}, "退出程序");
    // Made after SetItemList, so the pick caused by the matching current text is not counted; the
    // two rounds below alone must give 2.
    QSignalSpy picked(combo, &GroupCombox::sigSelectGroupId);
    // Both rounds pick the item already shown. A chooser that reported changes only would leave
    // the count at 0.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        OpenList();
        Click(ButtonWithText(*List(), "退出程序"));
        EXPECT_FALSE(Arrow()->IsChecked());
        EXPECT_FALSE(List()->isVisible());
        EXPECT_EQ(Label()->GetText(), "退出程序");
    }
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(1).at(0).toInt(), 1);
    OpenList();
    Click(ButtonWithText(*List(), "最小化到托盘"));
    EXPECT_EQ(Label()->GetText(), "最小化到托盘");
    EXPECT_EQ(picked.last().at(0).toInt(), 0);
}

TEST_F(GroupComboxTest, ColoursFollowTheArrowAndHidingClosesTheList)
{
    combo->SetItemList(Items(2), "");
    EXPECT_EQ(combo->borderColor(), QColor("#999999"));
    OpenList();
    // The colours are animated, so they are polled until both have reached their end values
    // together.
    ASSERT_TRUE(WidgetTest::WaitFor([&] {
        return combo->borderColor() == QColor("#1795ff") && combo->textColor() == QColor("#cccccc");
    }));
    // Hiding must uncheck the arrow as well as close the list; an arrow left checked would make
    // the next click close instead of open.
    combo->hide();
    EXPECT_FALSE(Arrow()->IsChecked());
    EXPECT_FALSE(List()->isVisible());
    EXPECT_TRUE(WidgetTest::WaitFor([&] {
        return combo->borderColor() == QColor("#999999") && combo->textColor() == QColor("#5E5E5E");
    }));
    // The slot closes it the same way.
    combo->show();
    OpenList();
    combo->HideComboPopup();
    EXPECT_FALSE(Arrow()->IsChecked());
    EXPECT_FALSE(List()->isVisible());
    // On a closed list the call must do nothing; if it toggled, the arrow would become checked
    // here.
    combo->HideComboPopup();
    EXPECT_FALSE(Arrow()->IsChecked());
}

TEST_F(GroupComboxTest, FixedSizeFixesTheListWindowToo)
{
    combo->SetFixedSize(200, 36);
    EXPECT_EQ(combo->size(), QSize(200, 36));
    // Checked before any SetItemList: the list already exists then and takes the chooser's full
    // size, not a height worked out from items.
    EXPECT_EQ(List()->size(), QSize(200, 36));
    combo->SetFontSize(20);
    WidgetTest::Render(*combo);
    EXPECT_EQ(Label()->GetFont().pixelSize(), 20);
}

TEST(GroupComboxAlone, TopLevelListOpens52BelowAndGoesWithTheChooser)
{
    // Declared outside the inner block, so it outlives the window and turns null when the list is
    // deleted.
    QPointer<PopWidget> list;
    {
        QWidget window;
        window.resize(400, 200);
        window.move(300, 300);
        // With a null popup parent the list becomes a window of its own, so it is looked up among
        // the top-level widgets instead of the window's children.
        auto* combo = new GroupCombox("Simplified Chinese", nullptr, &window);
        combo->SetFixedSize(240, 40);
        combo->move(20, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<PopWidget*>(top))
                list = candidate;
        }
        ASSERT_TRUE(list);
        EXPECT_EQ(list->parent(), nullptr);
        combo->SetItemList({"a", "b"}, "b");
        Click(combo->findChild<QYkWidget::CheckBox*>());
        ASSERT_TRUE(list->isVisible());
        EXPECT_TRUE(list->isWindow());
        // A parentless widget's position is in screen coordinates, so the chooser's corner is
        // mapped to the screen first. With a height of 40 the gap is 12 px, against 4 px inside a
        // popup parent.
        EXPECT_EQ(list->pos(), combo->mapToGlobal(QPoint(0, 0)) + QPoint(0, 52));
    }
    // Nothing else owns it: the chooser deleted it.
    EXPECT_TRUE(list.isNull());
}

TEST(GroupComboxAlone, ListInAPopupParentGoesWithThatParent)
{
    auto page = std::make_unique<QWidget>();
    auto* combo = new GroupCombox("x", page.get(), page.get());
    QPointer<PopWidget> list = page->findChild<PopWidget*>();
    ASSERT_TRUE(list);
    QPointer<GroupCombox> alive(combo);
    // The chooser and its list are both children of the page, so deleting the page deletes both.
    // The chooser's own clean-up must not release the list a second time.
    page.reset();
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(alive.isNull());
}
