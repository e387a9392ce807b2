// The device, group, file and device-id menus: sizes by language from a temporary settings store,
// what each item emits, disabled items, the nickname rows and the painted shadow.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "DevMenu.h"
#include "FileMenu.h"
#include "GroupMenu.h"
#include "IdSelectMenu.h"
#include "NicknameMap.h"
#include "widgets/ITButton.h"
#include "widgets/TButton.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <mutex>
#include <vector>

using namespace CustomWidgetTest;

namespace {

// Passed to SetLanguage in place of a language number; both size tables expect the same sizes for
// it as for language 1.
const int kNoKey = -1;

// A shown window for the menus to float in; the menus are its children.
class PopupMenus : public SettingsFixture
{
protected:
    // A child widget is visible only while its parent is, so the host has to be shown before a
    // test checks a menu with isVisible().
    void SetUp() override
    {
        SettingsFixture::SetUp();
        host.resize(400, 300);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Tests pick items by index, so they rely on the order in which the menu holds its children.
    // Inserting an item shifts the expected signals.
    static QList<QYkWidget::ITButton*> Items(QWidget* menu) { return menu->findChildren<QYkWidget::ITButton*>(); }

    // As the parent it deletes the menus that a test made with new and left alive. Menus on the
    // stack are destroyed earlier and take themselves off its list of children.
    QWidget host;
};

class DevMenuTest : public PopupMenus
{
};

}  // namespace

TEST_F(DevMenuTest, SizesFollowTheLanguage)
{
    // The first item has two widths because its caption changes: firstItemWidth goes with the
    // start text, playingWidth with the stop text. Of the languages listed only 3 tells them
    // apart, 85 against 50.
    struct Case
    {
        int language;
        QSize menu;
        int firstItemWidth;
        int playingWidth;
    };
    const Case cases[] = {
        {kNoKey, {124, 176}, 86, 86}, {0, {124, 176}, 86, 86},   {1, {124, 176}, 86, 86},
        {2, {154, 176}, 65, 65},      {3, {154, 176}, 85, 50},   {7, {124, 176}, 86, 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set first and a new menu is built for each case, so the sizes chosen at
        // construction are the ones measured.
        SetLanguage(c.language);
        auto* menu = new DevMenu(false, &host);
        EXPECT_TRUE(menu->isHidden());
        EXPECT_EQ(menu->size(), c.menu);
        const QList<QYkWidget::ITButton*> items = Items(menu);
        ASSERT_EQ(items.size(), 4);
        EXPECT_EQ(items.at(0)->size(), QSize(c.firstItemWidth, 35));
        menu->SetPlayState(true);
        EXPECT_EQ(items.at(0)->text(), "停止播放");
        EXPECT_EQ(items.at(0)->size(), QSize(c.playingWidth, 35));
        menu->SetPlayState(false);
        EXPECT_EQ(items.at(0)->text(), "开始播放");
        // Going back to the start caption must also restore its width, which in language 3 means
        // from 50 to 85 again.
        EXPECT_EQ(items.at(0)->size(), QSize(c.firstItemWidth, 35));
        delete menu;
    }
}

TEST_F(DevMenuTest, ItemsEmitTheirSignalThenHide)
{
    struct Case
    {
        bool playing;
        int item;
        QString signal;
    };
    // Item 0 appears twice because the play state selects its signal: stop while playing, start
    // otherwise.
    const Case cases[] = {{true, 0, "sigStopPlay"}, {false, 0, "sigStartPlay"}, {false, 1, "sigDevDetail"},
                          {false, 2, "sigCloud"},   {false, 3, "sigDelDev"}};
    auto* menu = new DevMenu(false, &host);
    SignalLog log;
    log.Watch(menu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal.toStdString());
        menu->SetPlayState(c.playing);
        // Each click hides the menu, so it is shown again for every case. The log is cleared after
        // that, leaving only what the click emits.
        menu->show();
        log.names.clear();
        Click(Items(menu).at(c.item));
        EXPECT_EQ(log.names, (QStringList{c.signal, "hided"}));
        EXPECT_TRUE(menu->isHidden());
    }
}

TEST_F(DevMenuTest, ConstructorPlayStateOnlyPicksTheSignal)
{
    // The first item reads "start" until the owner calls SetPlayState, yet clicking it already
    // asks to stop.
    auto* menu = new DevMenu(true, &host);
    SignalLog log;
    log.Watch(menu);
    EXPECT_EQ(Items(menu).at(0)->text(), "开始播放");
    menu->show();
    Click(Items(menu).at(0));
    EXPECT_EQ(log.names, (QStringList{"sigStopPlay", "hided"}));
}

TEST_F(DevMenuTest, DisabledPlayItemIsGreyAndIgnoresClicks)
{
    auto* menu = new DevMenu(false, &host);
    menu->move(20, 20);
    menu->show();
    SignalLog log;
    log.Watch(menu);
    QYkWidget::ITButton* play = Items(menu).at(0);
    menu->SetPlayEnabled(false);
    // The grey is polled for, since the item need not have reached it when SetPlayEnabled returns.
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return play->textColor() == QColor("#cccccc"); }));
    EXPECT_TRUE(play->isVisible());
    // The caption is drawn in that grey, right of the icon.
    const QImage image = WidgetTest::Render(*play);
    // The left 24 px are cut off so that grey in the icon cannot count. A width above 10 px then
    // means a drawn caption and not a stray pixel.
    const QRect grey = WidgetTest::ColorBounds(image.copy(24, 0, image.width() - 24, image.height()),
                                               QColor("#cccccc"), 2);
    EXPECT_GT(grey.width(), 10);
    Click(play);
    EXPECT_TRUE(log.names.isEmpty());
    // A click on the disabled item does not close the menu either, unlike a click on an enabled
    // one.
    EXPECT_TRUE(menu->isVisible());

    menu->SetPlayEnabled(true);
    // The same click works once the item is enabled, which shows that the silence above came from
    // the disabled state and not from a click that missed.
    Click(play);
    EXPECT_EQ(log.names, (QStringList{"sigStartPlay", "hided"}));
}

TEST_F(DevMenuTest, CloseEmitsClosedAndDeletesTheMenu)
{
    // The pointer turns null when the menu is destroyed, so the last check can tell deletion from
    // mere hiding.
    QPointer<DevMenu> menu = new DevMenu(false, &host);
    SignalLog log;
    log.Watch(menu);
    menu->show();
    menu->close();
    EXPECT_EQ(log.names, (QStringList{"closed", "hided"}));
    // Deletion is only posted by close(). No event loop runs here, so the deferred delete has to
    // be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

TEST_F(PopupMenus, GroupMenuSizesFollowTheLanguage)
{
    // Widths are listed per item because in language 2 the third differs from the others, 170
    // against 150. Language 3 keeps the narrow menu here, although it widens the device menu.
    struct Case
    {
        int language;
        QSize menu;
        QList<int> itemWidths;
    };
    const Case cases[] = {{kNoKey, {124, 140}, {84, 84, 84}},
                          {1, {124, 140}, {84, 84, 84}},
                          {2, {154, 140}, {150, 150, 170}},
                          {3, {124, 140}, {84, 84, 84}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        // On the stack, so each menu is gone before the next language is set and well before the
        // host.
        GroupMenu menu(&host);
        EXPECT_EQ(menu.size(), c.menu);
        const QList<QYkWidget::ITButton*> items = Items(&menu);
        ASSERT_EQ(items.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items.at(i)->size(), QSize(c.itemWidths.at(i), 36)) << i;
    }
}

TEST_F(PopupMenus, GroupMenuItemsEmitAndDisabledEditItemsIgnoreClicks)
{
    GroupMenu menu(&host);
    SignalLog log;
    log.Watch(&menu);
    const QList<QYkWidget::ITButton*> items = Items(&menu);
    const QString expected[] = {"sigAddGroup", "sigSetGroup", "sigDelGroup"};
    for (int i = 0; i < 3; ++i) {
        menu.show();
        log.names.clear();
        Click(items.at(i));
        // The log holds the item's signal alone; this menu hides without the "hided" that the
        // device menu sends.
        EXPECT_EQ(log.names, QStringList{expected[i]});
        EXPECT_TRUE(menu.isHidden());
    }

    menu.show();
    log.names.clear();
    // Showing fades the items in; let them settle first.
    ASSERT_TRUE(WidgetTest::WaitFor([&] {
        return items.at(1)->textColor() == QColor("#5E5E5E") && items.at(2)->textColor() == QColor("#5E5E5E");
    }));
    menu.DisableGroupEdit();
    // Only the set item takes its grey at once; the delete item keeps its look for now.
    EXPECT_EQ(items.at(1)->textColor(), QColor("#cccccc"));
    EXPECT_EQ(items.at(2)->textColor(), QColor("#5E5E5E"));
    Click(items.at(1));
    Click(items.at(2));
    EXPECT_TRUE(log.names.isEmpty());
    EXPECT_TRUE(menu.isVisible());
    // Adding a group stays possible while editing is disabled, and it also shows that the menu
    // still takes clicks.
    Click(items.at(0));
    EXPECT_EQ(log.names, QStringList{"sigAddGroup"});
}

TEST_F(PopupMenus, FileMenuItemsAndActivationChange)
{
    auto* menu = new FileMenu(&host);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(menu->size(), QSize(144, 120));
    // Compared as one number, so an added flag fails the test just as a dropped one does.
    EXPECT_EQ(static_cast<unsigned>(menu->windowFlags()), 0x40812u);
    EXPECT_TRUE(menu->testAttribute(Qt::WA_TranslucentBackground));
    SignalLog log;
    log.Watch(menu);
    const QList<QYkWidget::ITButton*> items = Items(menu);
    ASSERT_EQ(items.size(), 3);
    const QString expected[] = {"sigOpenFile", "sigOpenFolder", "sigDelFile"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.at(i)->size(), QSize(132, 30));
        menu->show();
        log.names.clear();
        Click(items.at(i));
        EXPECT_EQ(log.names, QStringList{expected[i]});
        EXPECT_TRUE(menu->isHidden());
    }

    menu->show();
    log.names.clear();
    // The event is made by hand and delivered synchronously, so the test depends on no real change
    // of focus and can check the result on the next line. Hiding this way chooses no item and must
    // emit nothing.
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(menu, &change);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_TRUE(log.names.isEmpty());
}

namespace {

// The nickname map is global, so the fixture saves it, puts in its own content and restores it
// afterwards. TearDown runs even when an assertion ends the test early, so later tests find the
// map as it was.
class IdSelectMenuTest : public PopupMenus
{
protected:
    void SetUp() override
    {
        PopupMenus::SetUp();
        const std::lock_guard<std::mutex> lock(g_devListLock);
        saved = g_nicknameMap;
        g_nicknameMap.clear();
        // Only 102 gets a nickname; 101 stays without one, so a menu over both ids shows each kind
        // of row.
        g_nicknameMap.insert(102, "门口");
    }

    void TearDown() override
    {
        {
            const std::lock_guard<std::mutex> lock(g_devListLock);
            g_nicknameMap = saved;
        }
        PopupMenus::TearDown();
    }

    QMap<int, QString> saved;
};

}  // namespace

TEST_F(IdSelectMenuTest, RowsShowIdsOrNicknamesAndAllReportsTheLastRow)
{
    QPointer<IdSelectMenu> menu = new IdSelectMenu({"101", "102"}, &host);
    // The height grows by 24 px per id: 64 for an empty list, 64 + 2 x 24 = 112 for two.
    EXPECT_EQ(menu->size(), QSize(122, 112));
    menu->show();
    const QList<QYkWidget::TButton*> rows = menu->findChildren<QYkWidget::TButton*>();
    QStringList texts;
    for (QYkWidget::TButton* row : rows)
        texts << row->text();
    EXPECT_EQ(texts, (QStringList{"ID:101", "门口", "所有"}));
    // Rows sit one under the other, 24 px each, inside the 5 px margin.
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.at(i)->height(), 24);
        EXPECT_EQ(rows.at(i)->x(), 5);
        // The menu's 122 px less the 5 px margin on both sides.
        EXPECT_EQ(rows.at(i)->width(), 112);
        if (i > 0) {
            EXPECT_EQ(rows.at(i)->y(), rows.at(i - 1)->y() + 24);
        }
    }

    SignalLog log;
    log.Watch(menu);
    QSignalSpy selected(menu.data(), &IdSelectMenu::sigSelectId);
    Click(rows.at(2));
    EXPECT_EQ(log.names, (QStringList{"sigSelectId", "sigClosed"}));
    ASSERT_EQ(selected.count(), 1);
    // The "all" row comes after the ids, so its index equals their number: 2 for two ids. A
    // receiver has to know the length of the list to tell it from an id row.
    EXPECT_EQ(selected.first().first().toInt(), 2);
    // Choosing a row also closes the menu for good; its posted deletion is delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}

TEST_F(IdSelectMenuTest, EachIdRowReportsItsIndex)
{
    for (int row = 0; row < 2; ++row) {
        // A menu serves one choice only, since the click closes it and schedules its deletion.
        // Each row therefore needs a new one.
        auto* menu = new IdSelectMenu({"101", "102"}, &host);
        menu->show();
        QSignalSpy selected(menu, &IdSelectMenu::sigSelectId);
        Click(menu->findChildren<QYkWidget::TButton*>().at(row));
        ASSERT_EQ(selected.count(), 1);
        EXPECT_EQ(selected.first().first().toInt(), row);
    }
}

TEST_F(IdSelectMenuTest, EmptyListHasNoRowsAtAll)
{
    // Without ids the "all" row is left out too, so there is nothing to click.
    IdSelectMenu menu({}, &host);
    EXPECT_EQ(menu.size(), QSize(122, 64));
    EXPECT_TRUE(menu.findChildren<QYkWidget::TButton*>().isEmpty());
}

TEST_F(PopupMenus, GrabbedMenusShowTheShadowRings)
{
    // Rings of alphas 100, 50, 29, 13, then 0, seen through the half pixels they cover: about
    // 0, 0, 7, 21, 38, 70 from the outer edge of a 6 px band.
    DevMenu devMenu(false, &host);
    WidgetTest::ExpectShadowBand(devMenu, 6);
    GroupMenu groupMenu(&host);
    WidgetTest::ExpectShadowBand(groupMenu, 6);
    FileMenu fileMenu(&host);
    WidgetTest::ExpectShadowBand(fileMenu, 6);
    IdSelectMenu idMenu({"1"}, &host);
    // The id menu has a band of 5 px, the same as the margin around its rows, where the other
    // three have 6.
    WidgetTest::ExpectShadowBand(idMenu, 5);
}
