// The custom layout list pop-up over a stand-in main window: tiles from the store, the add and
// edit buttons and their editors, loading a layout by double click, and presses it keeps to itself.
#include "LayoutStoreFixture.h"
#include "WidgetTestSupport.h"

#include "AddCustomLayoutWidget.h"
#include "CustomLayoutItem.h"
#include "CustomLayoutWidget.h"
#include "widgets/ITButton.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/Window.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace CustomWidgetTest;

namespace {

// The test owns the main window and the window owns the pop-up, so each test reaches the pop-up,
// its tiles and its buttons by searching the widget tree instead of keeping pointers. The lookups
// run afresh on every call because saving or removing a layout replaces the tiles.
class CustomLayoutListTest : public LayoutStoreFixture
{
protected:
    void TearDown() override
    {
        // The window goes first and takes the pop-up, its child, with it, so no widget outlives
        // the store that the base fixture tears down.
        main.reset();
        LayoutStoreFixture::TearDown();
    }

    // May be called again within a test: the new window is built, then the old one is deleted
    // together with its pop-up, and `popup` is pointed at the new one. The assertion at the end
    // leaves only this method, not the calling test.
    void Open(int userId = 0)
    {
        main = std::make_unique<QYkWidget::Window>(QSize(900, 600));
        main->move(50, 50);
        // Created before the window is shown, because a child added to a visible parent would stay
        // hidden until it was shown itself.
        popup = new CustomLayoutWidget(userId, main.get());
        popup->move(500, 200);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }

    // findChildren lists direct children in the order they were added, which the tests that index
    // this list rely on.
    QList<CustomLayoutItem*> Tiles() const { return popup->findChildren<CustomLayoutItem*>(); }
    // Gives the first tile of that name. A missing one records a failure and returns null without
    // ending the test, so a caller must only ask for names it has stored.
    CustomLayoutItem* Tile(const QString& name) const
    {
        for (CustomLayoutItem* tile : Tiles()) {
            if (tile->Name() == name)
                return tile;
        }
        ADD_FAILURE() << "no tile " << name.toStdString();
        return nullptr;
    }
    QAbstractButton* AddButton() const { return ButtonWithText(*popup, "添加窗口"); }
    QAbstractButton* EditButton() const { return ButtonWithText(*popup, "编辑窗口"); }
    QWidget* TilePanel() const { return popup->findChild<ScrollArea*>()->widget(); }
    // The place comes back as (column, row), so the fourth tile, first in the second row, is (0,
    // 1). The tile must already be in the panel's grid, as the position is looked up by its index
    // there.
    QPoint GridPlace(CustomLayoutItem* tile) const
    {
        auto* grid = static_cast<QGridLayout*>(TilePanel()->layout());
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(tile), &row, &column, &rowSpan, &columnSpan);
        return QPoint(column, row);
    }
    // The editor windows the pop-up made, top-level and shown.
    QList<AddCustomLayoutWidget*> ShownEditors() const
    {
        QList<AddCustomLayoutWidget*> editors;
        // The editors have no parent, so a search below the pop-up would not find them. One that
        // was closed but not yet deleted is still in this list and is left out by the visibility
        // check.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<AddCustomLayoutWidget*>(top); editor && editor->isVisible())
                editors << editor;
        }
        return editors;
    }
    QPoint InMain(QWidget* widget, QPoint pos) const { return widget->mapTo(main.get(), pos); }

    std::unique_ptr<QYkWidget::Window> main;
    // Turns null by itself once the pop-up is deleted, which is how the tests see that closing
    // also deletes.
    QPointer<CustomLayoutWidget> popup;
};

// The elements differ only in their names, so a tile can be traced back to its element by name
// alone.
QVariantList Named(const QStringList& names)
{
    QVariantList layouts;
    for (const QString& name : names)
        layouts << QVariantMap{{"name", name}, {"spec", 3}, {"locationData", QVariantList{}}};
    return layouts;
}

}  // namespace

TEST_F(CustomLayoutListTest, NoLayoutsGiveAnEmptyPanel)
{
    Open();
    EXPECT_EQ(popup->size(), QSize(276, 286));
    EXPECT_TRUE(Tiles().isEmpty());
    // With no tiles only the 16 px margin is left in each direction.
    EXPECT_EQ(TilePanel()->size(), QSize(16, 16));
    EXPECT_TRUE(AddButton()->isEnabled());
    EXPECT_FALSE(EditButton()->isEnabled());
    auto* area = popup->findChild<ScrollArea*>();
    EXPECT_EQ(area->geometry(), QRect(6, 47, 264, 190)) << "under the 41 px header, between the shadows";
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(CustomLayoutListTest, TilesFillRowsOfThree)
{
    struct Case
    {
        int n;
        QSize panel;
    };
    // Each tile adds 66 + 16 px to the first 16, giving 98 for one and 180 for two. Three would
    // make 262, but the expected width is 264, the full width of the scroll area. The fourth tile
    // adds a row, so only the height grows, from 98 to 180.
    for (const Case& c : {Case{1, {98, 98}}, Case{2, {180, 98}}, Case{3, {264, 98}}, Case{4, {264, 180}}}) {
        SCOPED_TRACE(c.n);
        QStringList names;
        for (int i = 0; i < c.n; ++i)
            names << QString("L%1").arg(i);
        StoreLayouts(0, Named(names));
        Open();
        EXPECT_EQ(Tiles().size(), c.n);
        EXPECT_EQ(TilePanel()->size(), c.panel);
        const QPoint places[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}};
        for (int i = 0; i < c.n; ++i) {
            CustomLayoutItem* tile = Tile(names.at(i));
            EXPECT_EQ(GridPlace(tile), places[i]) << i;
            EXPECT_EQ(tile->size(), QSize(66, 66));
            EXPECT_EQ(tile->state(), CustomLayoutItem::NotSelected);
            EXPECT_EQ(tile->findChild<QYkWidget::Text*>()->GetText(), names.at(i));
        }
        EXPECT_TRUE(AddButton()->isEnabled());
    }
    // The fourth tile sits under the first: 16 px margin, then 66 + 16 per step.
    EXPECT_EQ(Tile("L3")->pos(), QPoint(16, 98));
}

// Five is the count at which adding stops. Removing "c" through its editor brings the list to
// four, and the buttons must follow without the pop-up being opened again.
TEST_F(CustomLayoutListTest, FiveLayoutsDisableAddUntilOneIsRemoved)
{
    StoreLayouts(0, Named({"a", "b", "c", "d", "e"}));
    Open();
    EXPECT_FALSE(AddButton()->isEnabled());
    Click(Tile("c"));
    EXPECT_TRUE(EditButton()->isEnabled());
    EXPECT_EQ(Tile("c")->state(), CustomLayoutItem::Selected);
    Click(EditButton());
    ASSERT_EQ(ShownEditors().size(), 1);
    // Only good until the remove button is clicked; after that the test goes back to the pop-up
    // and does not touch this pointer.
    AddCustomLayoutWidget* editor = ShownEditors().first();
    EXPECT_EQ(editor->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(editor->windowFlags() & Qt::Dialog);
    EXPECT_EQ(editor->parent(), nullptr);
    EXPECT_EQ(editor->findChild<QYkWidget::TextInput*>()->text(), "c");
    Click(ButtonWithText(*editor, "移除"));
    EXPECT_TRUE(ShownEditors().isEmpty());
    EXPECT_EQ(Tiles().size(), 4);
    EXPECT_TRUE(AddButton()->isEnabled());
    EXPECT_FALSE(EditButton()->isEnabled()) << "nothing is selected among the new tiles";
    // The remaining order is a, b, d, e, so "d" moves from index 3, at (0, 1), to index 2, at (2,
    // 0).
    EXPECT_EQ(GridPlace(Tile("d")), QPoint(2, 0));
}

TEST_F(CustomLayoutListTest, ClickingSelectsOneTile)
{
    StoreLayouts(0, Named({"a", "b", "c"}));
    Open();
    // Attached before the first click, so it also counts the announcement "b" makes when "a" is
    // clicked, although its own state does not change then.
    QSignalSpy bStates(Tile("b"), &CustomLayoutItem::stateChanged);
    Click(Tile("a"));
    Click(Tile("b"));
    EXPECT_EQ(Tile("a")->state(), CustomLayoutItem::NotSelected);
    EXPECT_EQ(Tile("b")->state(), CustomLayoutItem::Selected);
    EXPECT_EQ(Tile("b")->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Tile("a")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(bStates.count(), 2) << "each click announces every tile's state";
    // The point (3, 33) is at half the tile's height and close to its left edge, so it shows the
    // background colour and not the name.
    const QImage face = WidgetTest::Render(*Tile("b"));
    EXPECT_EQ(face.pixelColor(3, 33), QColor("#E5F2FF"));
    EXPECT_EQ(WidgetTest::Render(*Tile("a")).pixelColor(3, 33), QColor("#FFFFFF"));
}

TEST_F(CustomLayoutListTest, SavingInTheAddEditorRebuildsTheTiles)
{
    StoreLayouts(0, Named({"a"}));
    Open();
    // A tile is selected first so that the disabled edit button at the end proves the rebuild
    // dropped the selection; without this it would have been disabled all along.
    Click(Tile("a"));
    ASSERT_TRUE(EditButton()->isEnabled());
    Click(AddButton());
    ASSERT_EQ(ShownEditors().size(), 1);
    AddCustomLayoutWidget* editor = ShownEditors().first();
    QTest::keyClicks(editor->findChild<QYkWidget::TextInput*>(), "b");
    Click(ButtonWithText(*editor, "保存"));
    EXPECT_TRUE(ShownEditors().isEmpty());
    EXPECT_EQ(Tiles().size(), 2);
    EXPECT_EQ(GridPlace(Tile("b")), QPoint(1, 0));
    EXPECT_FALSE(EditButton()->isEnabled());
}

TEST_F(CustomLayoutListTest, AddWhileTheAddEditorShowsOnlyRaisesIt)
{
    Open();
    Click(AddButton());
    ASSERT_EQ(ShownEditors().size(), 1);
    QPointer<AddCustomLayoutWidget> first = ShownEditors().first();
    // Click() hands the event to the button itself, so it arrives even with the editor's window in
    // front.
    Click(AddButton());
    EXPECT_EQ(ShownEditors().size(), 1);
    EXPECT_EQ(ShownEditors().first(), first.data());
    // Once closed, the next add makes a new one in its place.
    first->close();
    // A closed editor is only hidden and stays alive until this click, which deletes it before
    // returning; that is why no waiting is needed before the null check.
    Click(AddButton());
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(ShownEditors().size(), 1);
}

// Parentless editors are not deleted by Qt along with the pop-up, so it has to see to that itself,
// both for a hidden editor and for one still showing.
TEST_F(CustomLayoutListTest, EditorsGoWithThePopup)
{
    StoreLayouts(0, Named({"a"}));
    Open();
    Click(AddButton());
    QPointer<AddCustomLayoutWidget> adder = ShownEditors().first();
    // Closed so that the edit editor is the only one shown and first() below cannot return this
    // one again.
    adder->close();
    Click(Tile("a"));
    Click(EditButton());
    QPointer<AddCustomLayoutWidget> editor = ShownEditors().first();
    ASSERT_TRUE(adder && editor);
    popup->close();
    EXPECT_TRUE(WidgetTest::WaitFor([&] { return popup.isNull(); }));
    // Checked right after the pop-up is gone, with no further wait: the editors may not outlast
    // it.
    EXPECT_TRUE(adder.isNull());
    EXPECT_TRUE(editor.isNull());
}

TEST_F(CustomLayoutListTest, DoubleClickLoadsTheLayoutOnceAndTheFirstLayoutClosesThePopup)
{
    StoreLayouts(0, Named({"a", "b"}));
    Open();
    QSignalSpy loaded(popup.data(), &CustomLayoutWidget::loadLayout);
    QSignalSpy closed(popup.data(), &CustomLayoutWidget::closed);
    QSignalSpy clicked(Tile("b"), &CustomLayoutItem::clicked);
    // Sent to the native window and not to the tile, so Qt picks the widget under the point as it
    // does for a real mouse. (33, 33) is the middle of a 66 px tile.
    QTest::mouseDClick(main->windowHandle(), Qt::LeftButton, {}, InMain(Tile("b"), QPoint(33, 33)));
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.first().first().toString(), "b");
    EXPECT_GE(clicked.count(), 1) << "the double click comes after a click";
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(WidgetTest::WaitFor([&] { return popup.isNull(); })) << "deleted on close";
    // Counted again after the event loop has run, to catch a second load that arrives late. The
    // spy keeps its records although its sender is deleted.
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(CustomLayoutListTest, PressesInsideThePopupDoNotReachTheMainWindow)
{
    StoreLayouts(0, Named({"a"}));
    Open();
    QSignalSpy mainPressed(main.get(), &QYkWidget::Window::sigMousePress);
    // One point each in the header, the empty part of the scroll area, a tile, and the strip below
    // the area. They go through the window's handle so that an ignored press would travel up to
    // the main window.
    const QPoint inside[] = {InMain(popup, QPoint(40, 20)), InMain(popup, QPoint(200, 200)),
                             InMain(Tile("a"), QPoint(5, 60)), InMain(popup, QPoint(20, 270))};
    for (QPoint at : inside) {
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseClick(main->windowHandle(), Qt::RightButton, {}, at);
    }
    // A press beside it reaches the window, which is how the page closes the pop-up.
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
    // A single report covers both claims: none of the eight clicks inside got through, and the spy
    // does notice one outside.
    EXPECT_EQ(mainPressed.count(), 1);
    EXPECT_FALSE(popup.isNull());
}

TEST_F(CustomLayoutListTest, CloseButtonClosesAndDeletes)
{
    Open();
    QSignalSpy closed(popup.data(), &CustomLayoutWidget::closed);
    QAbstractButton* close = nullptr;
    for (QAbstractButton* button : popup->findChildren<QAbstractButton*>()) {
        // The close button is the one without a caption; the add and edit buttons both have text.
        if (button->text().isEmpty())
            close = button;
    }
    ASSERT_TRUE(close);
    Click(close);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(WidgetTest::WaitFor([&] { return popup.isNull(); }));
}

TEST_F(CustomLayoutListTest, NamelessAndOddElementsStillGetTiles)
{
    // A map without a name, a value that is no map at all, and a normal element. The bad ones get
    // an empty name and keep their places, so tile indexes still match the stored list.
    StoreLayouts(0, {QVariantMap{{"spec", 3}}, QVariant("junk"), Named({"ok"}).first()});
    Open();
    ASSERT_EQ(Tiles().size(), 3);
    EXPECT_EQ(Tiles().at(0)->Name(), "");
    EXPECT_EQ(Tiles().at(1)->Name(), "");
    EXPECT_EQ(Tiles().at(2)->Name(), "ok");
}

TEST_F(CustomLayoutListTest, OtherAccountsAndOtherValuesAreNotListed)
{
    // The layouts are stored for account 1 only, so account 2 must see none, and opening account 1
    // afterwards shows they were there.
    StoreLayouts(1, Named({"a", "b"}));
    Open(2);
    EXPECT_TRUE(Tiles().isEmpty());
    popup->close();
    Open(1);
    EXPECT_EQ(Tiles().size(), 2);
}

TEST_F(CustomLayoutListTest, PaintsAShadowedPanelWithAHeaderBand)
{
    Open();
    const QImage image = WidgetTest::Render(*popup);
    EXPECT_EQ(image.pixelColor(0, 100).alpha(), 0) << "outside the shadow";
    EXPECT_GT(image.pixelColor(5, 100).alpha(), 0) << "innermost shadow ring";
    // The header's 41 rows run from y = 6, below the shadow, to y = 46, so this row and the next
    // one checked lie inside the band.
    EXPECT_EQ(image.pixelColor(200, 10), QColor("#F4F7F9")) << "header band";
    EXPECT_EQ(image.pixelColor(200, 46), QColor("#F4F7F9")) << "its last row";
    EXPECT_EQ(image.pixelColor(6, 46), QColor("#F4F7F9")) << "square at the bottom";
    EXPECT_EQ(image.pixelColor(7, 270), QColor("#FFFFFF")) << "the panel below";
    EXPECT_NE(image.pixelColor(6, 6), QColor("#F4F7F9")) << "a rounded top corner";
}

using CustomLayoutListEnglish = EnglishFixture;

TEST_F(CustomLayoutListEnglish, EnglishPopupIsWiderAndEveryTextTranslated)
{
    // Set before any widget is built, since the size and texts are checked straight after
    // construction. Nothing here is shown; VisibleTexts() also reads hidden widgets.
    SetLanguage(2);
    QYkWidget::Window main(QSize(900, 600));
    auto* popup = new CustomLayoutWidget(0, &main);
    EXPECT_EQ(popup->size(), QSize(312, 298));
    for (const QString& text : VisibleTexts(*popup))
        EXPECT_FALSE(HasHan(text)) << text.toStdString();
    EXPECT_TRUE(VisibleTexts(*popup).contains("Custom Window"));
    // The add and edit forms are both built, so texts that appear in just one of them are checked
    // too.
    for (bool isEdit : {false, true}) {
        AddCustomLayoutWidget editor(0, "x", isEdit, nullptr);
        for (const QString& text : VisibleTexts(editor))
            EXPECT_FALSE(HasHan(text)) << isEdit << ": " << text.toStdString();
    }
    AddCustomLayoutWidget editor(0, "", false, nullptr);
    EXPECT_EQ(editor.windowTitle(), "Add Custom Window");
    EXPECT_TRUE(VisibleTexts(editor).contains("Unmerge"));
}
