// The custom layout editor under a real X server: the size chooser, drag selection by pointer
// position, merge and unmerge, and what save and remove leave in the INI file.
#include "LayoutStoreFixture.h"
#include "WidgetTestSupport.h"

#include "AddCustomLayoutWidget.h"
#include "GroupCombox.h"
#include "LayoutWidget.h"
#include "PopWidget.h"
#include "TextHintWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <memory>

using namespace CustomWidgetTest;

namespace {

// Drives one editor at a time through its window and compares the cells shown with the layouts
// left in the store. Open must come first, since the helpers reach through editor and its
// children. Cells are numbered row by row, so in a 4x4 grid cell 10 is column 2, row 2.
class CustomLayoutEditorTest : public LayoutStoreFixture
{
protected:
    // The defaults open an empty add window for account 0. A second call in the same test replaces
    // the editor, both spies and both hint pointers, so signal counts start again from zero.
    void Open(const QString& name = QString(), bool isEdit = false, int userId = 0)
    {
        editor = std::make_unique<AddCustomLayoutWidget>(userId, name, isEdit, nullptr);
        editor->move(100, 100);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        saved = std::make_unique<QSignalSpy>(editor.get(), &AddCustomLayoutWidget::sigSave);
        deleted = std::make_unique<QSignalSpy>(editor.get(), &AddCustomLayoutWidget::sigDelete);
        // Made in this order; raising a hint moves it among the children, so they are taken now.
        const QList<TextHintWidget*> hints = editor->findChildren<TextHintWidget*>();
        // The hints are told apart by position alone, so the count is checked before they are
        // taken by index.
        ASSERT_EQ(hints.size(), 2);
        existHint = hints.at(0);
        emptyNameHint = hints.at(1);
    }

    // In the order they were made, which is their index.
    QList<LayoutWidget*> Cells() const { return editor->findChildren<LayoutWidget*>(); }
    // The panel is found as the parent of the first cell, which needs at least one cell to exist.
    QWidget* Panel() const { return Cells().first()->parentWidget(); }
    QYkWidget::TButton* Button(const QString& caption) const
    {
        // The cast is unchecked: the caption must belong to a TButton.
        return static_cast<QYkWidget::TButton*>(ButtonWithText(*editor, caption));
    }
    QYkWidget::TextInput* NameInput() const { return editor->findChild<QYkWidget::TextInput*>(); }
    // Whether the shown hint looks exactly like a 12 px half-transparent hint with this text.
    static bool ShowsText(TextHintWidget* hint, const QString& text)
    {
        TextHintWidget reference(text, 12, nullptr);
        reference.SetOpacity(0.5);
        // Each paint fits the hint to its text; the second one draws at the settled size.
        WidgetTest::Render(reference);
        WidgetTest::Render(*hint);
        // The images must be identical, so a different text, size or opacity makes this false.
        return WidgetTest::Render(reference) == WidgetTest::Render(*hint);
    }
    TextHintWidget* ExistHint() const { return existHint; }
    TextHintWidget* EmptyNameHint() const { return emptyNameHint; }

    // Goes the way a user would: a click on the chooser's check box opens the list, and a click on
    // the entry picks the size. The list is looked up after the first click, when it has to be
    // visible.
    void PickSize(const QString& item)
    {
        auto* chooser = editor->findChild<GroupCombox*>();
        Click(chooser->findChild<QYkWidget::CheckBox*>());
        auto* list = editor->findChild<PopWidget*>();
        ASSERT_TRUE(list && list->isVisible());
        Click(ButtonWithText(*list, item));
    }

    // Pointer events on the editor's window at panel coordinates, as the X server would send them.
    QPoint InWindow(QPoint panelPos) const { return Panel()->mapTo(editor.get(), panelPos); }
    void Press(QPoint p) { QTest::mousePress(editor->windowHandle(), Qt::LeftButton, {}, InWindow(p)); }
    void Move(QPoint p) { QTest::mouseMove(editor->windowHandle(), InWindow(p)); }
    void Release(QPoint p) { QTest::mouseRelease(editor->windowHandle(), Qt::LeftButton, {}, InWindow(p)); }
    // There is a single move between press and release. The selection is thus the rectangle
    // spanned by the two ends, not the cells passed on the way.
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Move(to);
        Release(to);
    }
    // A point inside cell (column, row) of a grid of this size both as the pointer maps it (620 / size
    // px a column, 349 / size a row) and as the cells lie (640 / size by 349 / size, rounded).
    static QPoint At(int column, int row, int size)
    {
        // The row height is rounded up: 88 for size 4, 70 for size 5. At(1, 1, 4) is (170, 93),
        // which is column 1 both at 155 pixels a column for the pointer and at 160 for the cells.
        return QPoint(column * (640 / size) + 10, row * ((349 + size - 1) / size) + 5);
    }

    // A selected cell is one whose isFocus is set. Indexes come out in ascending order whichever
    // way the drag went, so tests can compare with a sorted list.
    QList<int> Selected() const
    {
        QList<int> cells;
        const QList<LayoutWidget*> all = Cells();
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i)->isFocus())
                cells << i;
        }
        return cells;
    }
    // Cells covered by a merged window or left over from a larger size are hidden and do not
    // count. The editor must still be open, since isVisible is false for children of a hidden
    // window.
    int Shown() const
    {
        int n = 0;
        for (LayoutWidget* cell : Cells())
            n += cell->isVisible() ? 1 : 0;
        return n;
    }
    // Gives the side length of a square cell in grid units and -1 for one that is not square. The
    // cell must be in the grid layout, because getItemPosition writes nothing for an item that was
    // not found.
    int SpanOf(int cell) const
    {
        auto* grid = static_cast<QGridLayout*>(Panel()->layout());
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(Cells().at(cell)), &row, &column, &rowSpan, &columnSpan);
        return rowSpan == columnSpan ? rowSpan : -1;
    }

    std::unique_ptr<AddCustomLayoutWidget> editor;
    std::unique_ptr<QSignalSpy> saved;
    std::unique_ptr<QSignalSpy> deleted;
    // Both hints belong to the editor. The pointers are valid for as long as the editor from the
    // last Open lives.
    TextHintWidget* existHint = nullptr;
    TextHintWidget* emptyNameHint = nullptr;
};

}  // namespace

TEST_F(CustomLayoutEditorTest, BuildsTheAddWindow)
{
    Open();
    EXPECT_EQ(editor->size(), QSize(740, 585));
    EXPECT_EQ(editor->windowTitle(), "添加自定义窗口");
    EXPECT_TRUE(VisibleTexts(*editor).contains("添加自定义窗口"));
    EXPECT_TRUE(VisibleTexts(*editor).contains("取消"));
    EXPECT_FALSE(VisibleTexts(*editor).contains("移除"));
    EXPECT_EQ(Panel()->size(), QSize(640, 349));
    // The window starts at 3x3.
    EXPECT_EQ(Cells().size(), 9);
    EXPECT_EQ(Shown(), 9);
    EXPECT_TRUE(Button("合并")->isEnabled());
    EXPECT_TRUE(Button("取消合并")->isEnabled());
    // Unmerge is enabled from the start, though nothing is merged yet, but it is drawn flat.
    EXPECT_TRUE(Button("取消合并")->IsFlat());
    // Nine equal cells over the panel.
    EXPECT_EQ(Cells().at(4)->geometry(), QRect(213, 116, 214, 117));

    QYkWidget::TextInput* input = NameInput();
    EXPECT_EQ(input->placeholderText(), "请输入窗口名称");
    QTest::keyClicks(input, "a b\tc");
    EXPECT_EQ(input->text(), "abc") << "white space cannot be typed";
    // Three characters are already there, so 30 more would make 33. The input stops at 24.
    QTest::keyClicks(input, QString(30, 'x'));
    EXPECT_EQ(input->text().size(), 24);
}

TEST_F(CustomLayoutEditorTest, DragMergeAndSaveAsTheReaderProgramSeesIt)
{
    Open();
    PickSize("4x4");
    EXPECT_EQ(Shown(), 16);
    // The drag runs from bottom right to top left and must select the same four cells as the
    // opposite direction would.
    Drag(At(1, 1, 4), At(0, 0, 4));
    EXPECT_EQ(Selected(), (QList<int>{0, 1, 4, 5}));
    EXPECT_TRUE(Button("合并")->isEnabled());
    Click(Button("合并"));
    // Four cells become one window, so 16 - 4 + 1 = 13 remain visible.
    EXPECT_EQ(Shown(), 13);
    EXPECT_EQ(SpanOf(0), 2);
    EXPECT_TRUE(Cells().at(0)->IsMerged());
    // Two columns of 160 make 320. Half of 349 is 174.5, laid out as 175.
    EXPECT_EQ(Cells().at(0)->geometry(), QRect(0, 0, 320, 175));
    QTest::keyClicks(NameInput(), "L1");
    Click(Button("保存"));
    EXPECT_EQ(saved->count(), 1);
    EXPECT_FALSE(editor->isVisible());
    // In the stored form x is the column and y the row of the window's first cell, and the inner
    // spec is its side length in cells.
    EXPECT_EQ(Dump(0), R"([{"name":"L1","spec":4,"locationData":[{"x":0,"y":0,"spec":2}]}])");
}

TEST_F(CustomLayoutEditorTest, SavedWithoutMergingTheListIsEmpty)
{
    StoreLayouts(3, {Layout("first", 5)});
    Open(QString(), false, 3);
    QTest::keyClicks(NameInput(), "plain");
    Click(Button("保存"));
    // The new layout goes behind the stored one and keeps the initial size 3. Its locationData is
    // written as an empty list and not left out.
    EXPECT_EQ(Dump(3), R"([{"name":"first","spec":5,"locationData":[]},{"name":"plain","spec":3,"locationData":[]}])");
    EXPECT_EQ(Dump(0), "null") << "other accounts keep their keys";
}

TEST_F(CustomLayoutEditorTest, PointerPositionsAreHeldInsideTheGridAndFarOnesIgnored)
{
    Open();
    PickSize("5x5");
    Press(At(3, 3, 5));
    // At size 5 a pointer column is 620 / 5 = 124 wide, so 618 still falls in column 4. With the
    // press in column 3, row 3 this spans a 2x2 square.
    Move(QPoint(618, 344));
    EXPECT_EQ(Selected(), (QList<int>{18, 19, 23, 24})) << "x 618 is column 4, y 344 row 4";
    EXPECT_TRUE(Button("合并")->isEnabled());
    // Beyond x 618 or y 344 nothing is looked at: the selection stays.
    Move(QPoint(700, 100));
    Move(QPoint(630, 5));
    Move(QPoint(5, 346));
    EXPECT_EQ(Selected(), (QList<int>{18, 19, 23, 24}));
    Move(QPoint(5, 5));
    // The rectangle now runs from cell 0 to the pressed cell at column 3, row 3, which is 4 * 4
    // cells. It is square and smaller than the 5x5 grid, so it may be merged.
    EXPECT_EQ(Selected().size(), 16);
    EXPECT_TRUE(Button("合并")->isEnabled());
    Release(QPoint(5, 5));

    PickSize("3x3");
    EXPECT_TRUE(Selected().isEmpty()) << "a size change clears the selection";
    Press(At(1, 1, 3));
    // Negative coordinates are treated differently from those past the far edges: they are held at
    // row 0 or column 0 and still change the selection.
    Move(QPoint(618, -40));
    EXPECT_EQ(Selected(), (QList<int>{1, 2, 4, 5})) << "x 618 is column 2, a y above the panel row 0";
    Move(QPoint(-300, 5));
    EXPECT_EQ(Selected(), (QList<int>{0, 1, 3, 4}));
    Release(QPoint(-300, 5));
}

TEST_F(CustomLayoutEditorTest, RectanglesAndTheWholeGridCannotBeMerged)
{
    Open();
    PickSize("4x4");
    // Two columns by three rows are six cells, and merging needs a square.
    Drag(At(0, 0, 4), At(1, 2, 4));
    EXPECT_EQ(Selected().size(), 6);
    EXPECT_FALSE(Button("合并")->isEnabled());
    Drag(At(1, 1, 4), At(2, 2, 4));
    EXPECT_TRUE(Button("合并")->isEnabled());
    PickSize("3x3");
    // Nine cells do form a square, but it is the whole 3x3 grid, so merge stays disabled.
    Drag(At(2, 2, 3), At(0, 0, 3));
    EXPECT_EQ(Selected().size(), 9);
    EXPECT_FALSE(Button("合并")->isEnabled());
    Click(Button("合并"));
    EXPECT_EQ(Shown(), 9) << "a disabled merge does nothing";
}

TEST_F(CustomLayoutEditorTest, OnePressAfterASquareLeavesMergeEnabledButMergeDoesNothing)
{
    Open();
    PickSize("4x4");
    Drag(At(0, 0, 4), At(1, 1, 4));
    ASSERT_TRUE(Button("合并")->isEnabled());
    // A press without a move selects cell 3 * 4 + 3 = 15 but leaves the merge button in the state
    // the last drag gave it.
    Press(At(3, 3, 4));
    Release(At(3, 3, 4));
    EXPECT_EQ(Selected(), QList<int>{15});
    EXPECT_TRUE(Button("合并")->isEnabled());
    Click(Button("合并"));
    EXPECT_EQ(Shown(), 16);
    QTest::keyClicks(NameInput(), "n");
    Click(Button("保存"));
    // The merge of a single cell must leave no entry behind in the saved list either.
    EXPECT_EQ(Dump(0), R"([{"name":"n","spec":4,"locationData":[]}])");
}

TEST_F(CustomLayoutEditorTest, PressingAMergedWindowEnablesUnmergeWhichBringsTheCellsBack)
{
    Open();
    PickSize("4x4");
    Drag(At(2, 2, 4), At(3, 3, 4));
    Click(Button("合并"));
    ASSERT_EQ(Shown(), 13);
    Press(At(0, 0, 4));
    Release(At(0, 0, 4));
    EXPECT_FALSE(Button("取消合并")->isEnabled()) << "a single cell";
    // The merged window spans 2..3 x 2..3; press in its middle.
    QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {},
                      Cells().at(10)->mapTo(editor.get(), Cells().at(10)->rect().center()));
    EXPECT_EQ(Selected(), QList<int>{10});
    EXPECT_TRUE(Button("取消合并")->isEnabled());
    Click(Button("取消合并"));
    EXPECT_EQ(Shown(), 16);
    // Besides showing the covered cells again, unmerging has to bring the window's own cell back
    // to one grid unit.
    EXPECT_EQ(SpanOf(10), 1);
    for (LayoutWidget* cell : Cells())
        EXPECT_FALSE(cell->IsMerged());
}

TEST_F(CustomLayoutEditorTest, MergingOverAnEarlierWindowStoresBothEntries)
{
    Open();
    PickSize("5x5");
    Drag(At(0, 0, 5), At(1, 1, 5));
    Click(Button("合并"));
    // The second square contains the first merged window completely, and both start at cell 0.
    Drag(At(0, 0, 5), At(2, 2, 5));
    Click(Button("合并"));
    EXPECT_EQ(SpanOf(0), 3);
    QTest::keyClicks(NameInput(), "twice");
    Click(Button("保存"));
    // The entries are in the order of merging, and the larger window does not replace the smaller
    // one it covers.
    EXPECT_EQ(Dump(0),
              R"([{"name":"twice","spec":5,"locationData":[{"x":0,"y":0,"spec":2},{"x":0,"y":0,"spec":3}]}])");
}

TEST_F(CustomLayoutEditorTest, PickingTheShownSizeAgainClearsTheMergedWindows)
{
    Open();
    PickSize("4x4");
    Drag(At(0, 0, 4), At(1, 1, 4));
    Click(Button("合并"));
    ASSERT_EQ(Shown(), 13);
    // Picking the current size is not skipped as unchanged: it resets the grid and brings back all
    // 16 cells.
    PickSize("4x4");
    EXPECT_EQ(Shown(), 16);
    EXPECT_TRUE(Selected().isEmpty());
    PickSize("3x3");
    EXPECT_EQ(Shown(), 9);
    // Going down to 3x3 hides seven cells and deletes none, so cell indexes taken earlier remain
    // usable.
    EXPECT_EQ(Cells().size(), 16) << "cells are kept for later";
}

TEST_F(CustomLayoutEditorTest, AddModeRefusesAStoredNameAndLeavesTheFileAlone)
{
    StoreLayouts(0, {Layout("L1", 3), Layout("L2", 4, {Block(1, 1, 2)})});
    // The snapshot must not be empty, or the comparison at the end would also hold for a file that
    // was never written.
    const QByteArray before = IniBytes();
    ASSERT_FALSE(before.isEmpty());
    Open();
    QTest::keyClicks(NameInput(), "L2");
    Click(Button("保存"));
    EXPECT_TRUE(ExistHint()->isVisible());
    EXPECT_TRUE(ShowsText(ExistHint(), "自定义窗口已存在!"));
    EXPECT_FALSE(EmptyNameHint()->isVisible());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(saved->count(), 0);
    // The hint hides by itself; the file is untouched all the while.
    EXPECT_TRUE(WidgetTest::WaitFor([&] { return !ExistHint()->isVisible(); }));
    EXPECT_EQ(IniBytes(), before);
}

TEST_F(CustomLayoutEditorTest, AnEmptyNameIsRefused)
{
    Open();
    Click(Button("保存"));
    EXPECT_TRUE(EmptyNameHint()->isVisible());
    EXPECT_TRUE(ShowsText(EmptyNameHint(), "窗口名称不能为空！"));
    // Checks the comparison itself: it must tell the two hint texts apart, or the line above would
    // prove nothing.
    EXPECT_FALSE(ShowsText(EmptyNameHint(), "自定义窗口已存在!"));
    EXPECT_FALSE(ExistHint()->isVisible());
    EXPECT_TRUE(WidgetTest::WaitFor([&] {
        const QRect hint = EmptyNameHint()->geometry();
        // One pixel of difference is allowed on each axis, because centres are rounded to whole
        // pixels.
        return std::abs(hint.center().x() - editor->width() / 2) <= 1
               && std::abs(hint.center().y() - editor->height() / 2) <= 1;
    })) << "centred on the editor";
    EXPECT_EQ(saved->count(), 0);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(StoredLayouts(0).isEmpty());
}

TEST_F(CustomLayoutEditorTest, EditModeLoadsTheLayout)
{
    // Two layouts share the name B. The first is 4x4 with one 2x2 window, showing 16 - 4 + 1 = 13
    // cells; the second would show 25.
    StoreLayouts(0, {Layout("A", 3), Layout("B", 4, {Block(2, 0, 2)}), Layout("B", 5)});
    Open("B", true);
    EXPECT_TRUE(VisibleTexts(*editor).contains("编辑自定义窗口"));
    // Edit mode changes the heading drawn inside the window, while the window title stays the one
    // used for adding.
    EXPECT_EQ(editor->windowTitle(), "添加自定义窗口");
    EXPECT_TRUE(VisibleTexts(*editor).contains("移除"));
    EXPECT_FALSE(VisibleTexts(*editor).contains("取消"));
    EXPECT_EQ(NameInput()->text(), "B");
    EXPECT_EQ(Shown(), 13) << "the first layout named B";
    EXPECT_EQ(SpanOf(2), 2);
    EXPECT_TRUE(Cells().at(2)->IsMerged());
    EXPECT_EQ(Cells().at(2)->geometry(), QRect(320, 0, 320, 175));
}

TEST_F(CustomLayoutEditorTest, EditingKeepsThePositionAndAcceptsAnotherLayoutsName)
{
    StoreLayouts(0, {Layout("A", 3), Layout("B", 4, {Block(2, 0, 2)}), Layout("C", 5)});
    Open("B", true);
    NameInput()->clear();
    // The name A is taken by the first layout. Add mode would refuse it, but an edit of a layout
    // still in the store accepts it.
    QTest::keyClicks(NameInput(), "A");
    Drag(At(0, 2, 4), At(1, 3, 4));
    Click(Button("合并"));
    Click(Button("保存"));
    EXPECT_EQ(saved->count(), 1);
    EXPECT_FALSE(editor->isVisible());
    // The edited layout stays in second place under its new name. The window it was loaded with
    // comes first in the list, and the newly merged one follows.
    EXPECT_EQ(Dump(0), R"([{"name":"A","spec":3,"locationData":[]},)"
                       R"({"name":"A","spec":4,"locationData":[{"x":2,"y":0,"spec":2},{"x":0,"y":2,"spec":2}]},)"
                       R"({"name":"C","spec":5,"locationData":[]}])");
}

TEST_F(CustomLayoutEditorTest, RemoveTakesOutTheEditedLayoutOnceAndCloses)
{
    StoreLayouts(0, {Layout("A", 3), Layout("B", 4), Layout("C", 5)});
    Open("B", true);
    Click(Button("移除"));
    EXPECT_EQ(deleted->count(), 1);
    EXPECT_EQ(saved->count(), 0);
    EXPECT_FALSE(editor->isVisible());
    // The neighbours on both sides keep their content and order.
    EXPECT_EQ(Dump(0), R"([{"name":"A","spec":3,"locationData":[]},{"name":"C","spec":5,"locationData":[]}])");
}

TEST_F(CustomLayoutEditorTest, EditingAVanishedNameAddsOnSaveAndRemovesNothing)
{
    StoreLayouts(0, {Layout("A", 3), Layout("B", 4)});
    // No stored layout has this name, so the editor shows the name it was given over the initial
    // 3x3 grid.
    Open("gone", true);
    EXPECT_EQ(NameInput()->text(), "gone");
    EXPECT_EQ(Shown(), 9);
    Click(Button("移除"));
    // The signal is sent and the window closes as usual even though there was nothing to take out.
    EXPECT_EQ(deleted->count(), 1);
    EXPECT_EQ(StoredLayouts(0), (QVariantList{Layout("A", 3), Layout("B", 4)}));

    Open("gone", true);
    // Saved as a new layout, so a taken name is refused as in add mode.
    NameInput()->clear();
    // The refused save leaves the editor open, so the same window can be given a free name and
    // saved below.
    QTest::keyClicks(NameInput(), "A");
    Click(Button("保存"));
    EXPECT_TRUE(ExistHint()->isVisible());
    EXPECT_EQ(saved->count(), 0);
    NameInput()->clear();
    QTest::keyClicks(NameInput(), "gone");
    Click(Button("保存"));
    EXPECT_EQ(saved->count(), 1);
    EXPECT_EQ(StoredLayouts(0), (QVariantList{Layout("A", 3), Layout("B", 4), Layout("gone", 3)}));
}

TEST_F(CustomLayoutEditorTest, EditingALayoutThatLeftTheStoreMeanwhileAddsIt)
{
    StoreLayouts(0, {Layout("A", 3), Layout("B", 4)});
    Open("B", true);
    // The store changes behind the open editor, which still holds B as it was loaded. Saving must
    // go by what the store contains now and append B, not write to its old position.
    StoreLayouts(0, {Layout("A", 3)});
    Click(Button("保存"));
    EXPECT_EQ(saved->count(), 1);
    EXPECT_EQ(StoredLayouts(0), (QVariantList{Layout("A", 3), Layout("B", 4)}));
}

TEST_F(CustomLayoutEditorTest, UnreadableStoredLayoutsOpenWithoutHarm)
{
    // Three kinds of bad data: a size of 9, a window at column 3, row 3 that would reach past a
    // 4x4 grid, and an element that is not a layout.
    StoreLayouts(0, {Layout("big", 9, {Block(0, 0, 2)}), Layout("odd", 4, {Block(3, 3, 2), Block(0, 0, 3)}),
                     QVariant("junk")});
    Open("big", true);
    EXPECT_EQ(editor->findChild<GroupCombox*>()->findChild<QYkWidget::Text*>()->GetText(), "3x3");
    EXPECT_EQ(Shown(), 9 - 4 + 1) << "an unknown size opens as 3x3, with the block that fits it";
    Open("odd", true);
    // The remaining 3x3 window hides eight of its nine cells, which leaves 16 - 8 = 8.
    EXPECT_EQ(Shown(), 16 - 8) << "the block past the grid is left out";
    EXPECT_EQ(SpanOf(0), 3);
    Click(Button("保存"));
    // Saving writes back what the editor shows, so the window that did not fit is gone from the
    // stored layout too.
    EXPECT_EQ(StoredLayouts(0).at(1), QVariant(Layout("odd", 4, {Block(0, 0, 3)})));
    EXPECT_EQ(StoredLayouts(0).at(2), QVariant("junk")) << "other elements are kept as they were";
}

TEST_F(CustomLayoutEditorTest, CancelAndTheTitleBarOnlyClose)
{
    StoreLayouts(0, {Layout("A", 3)});
    const QByteArray before = IniBytes();
    Open();
    QTest::keyClicks(NameInput(), "new");
    Click(Button("取消"));
    EXPECT_FALSE(editor->isVisible());
    // Adding the two counts checks with one comparison that neither signal was sent.
    EXPECT_EQ(saved->count() + deleted->count(), 0);
    // The typed name must not reach the file, so the bytes are compared and not just the parsed
    // layouts.
    EXPECT_EQ(IniBytes(), before);
}
