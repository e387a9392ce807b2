// The add-group and group-members dialogs under a real X server: the tile grid's size, the
// counter, the name checks, the reported members and the buttons of each dialog.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "AddGroupView.h"
#include "SearchDevItem.h"
#include "SetGroupView.h"
#include "TextHintWidget.h"
#include "deviceNumHint.h"
#include "widgets/IButton.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/TitleBar.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

using namespace CustomWidgetTest;
using YK::Protocol::Device::Info;

namespace {

QList<Info> Devices(const QList<int>& ids, const std::string& ipPrefix = "10.0.0.")
{
    QList<Info> devices;
    for (int id : ids) {
        Info info;
        info.id = id;
        info.ip = ipPrefix + std::to_string(id % 250);
        info.nickname = "cam" + std::to_string(id);
        devices.append(info);
    }
    return devices;
}

// Keeps the order, so comparing the result checks the order of the members too.
QList<int> Ids(const QList<Info>& devices)
{
    QList<int> ids;
    for (const Info& info : devices)
        ids << info.id;
    return ids;
}

// What the dialog reported, in order.
struct Reports
{
    QStringList names;
    // Filled in the same slot as names, so lists.at(i) belongs to names.at(i).
    QList<QList<Info>> lists;
    int deletes = 0;
};

// One of the two dialogs, made from the devices it offers and wired to a report log.
struct Kind
{
    std::string name;
    QString title;
    // Returns a dialog without a parent, which the caller must delete. Its slots hold a reference
    // to the Reports, so those must outlive the dialog.
    std::function<GroupEditView*(QList<Info>, Reports&)> make;
};

// GoogleTest finds this by its signature and uses it to print the parameter; otherwise a failure
// would show the struct as raw bytes.
void PrintTo(const Kind& k, std::ostream* os)
{
    *os << k.name;
}

const std::vector<Kind>& Kinds()
{
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static const std::vector<Kind> kinds{
        {"AddGroupView", "添加分组",
         [](QList<Info> devices, Reports& reports) {
             auto* dialog = new AddGroupView(devices, nullptr);
             QObject::connect(dialog, &AddGroupView::sigAddGroup, [&reports](QString name, QList<Info> list) {
                 reports.names << name;
                 reports.lists << list;
             });
             return dialog;
         }},
        {"SetGroupView", "设置分组",
         [](QList<Info> devices, Reports& reports) {
             // An empty name and no members make this dialog start in the same state as the add
             // dialog, so the shared tests can expect the same counters and reports from both.
             auto* dialog = new SetGroupView("", {}, devices, nullptr);
             QObject::connect(dialog, &SetGroupView::sigSaveGroup, [&reports](QString name, QList<Info> list) {
                 reports.names << name;
                 reports.lists << list;
             });
             QObject::connect(dialog, &SetGroupView::sigDelGroup, [&reports] { ++reports.deletes; });
             return dialog;
         }},
    };
    return kinds;
}

// The tiles as the grid shows them: row by row, left to right.
QList<SearchDevItem*> Tiles(QWidget& dialog)
{
    QList<SearchDevItem*> tiles = dialog.findChildren<SearchDevItem*>();
    std::sort(tiles.begin(), tiles.end(), [](SearchDevItem* a, SearchDevItem* b) {
        return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
    });
    return tiles;
}

// The counter is built from several text widgets; joined in child order they read as one line,
// such as 管理设备（1/4). The dialog must contain a counter, as the lookup is not checked.
QString CounterText(QWidget& dialog)
{
    QString line;
    for (auto* part : dialog.findChild<deviceNumHint*>()->findChildren<QYkWidget::Text*>())
        line += part->GetText();
    return line;
}

QYkWidget::TextInput* NameInput(QWidget& dialog)
{
    return dialog.findChild<QYkWidget::TextInput*>();
}

// The one hint on show, checked to be the given text in the middle of the dialog.
void ExpectCentredHint(QWidget& dialog, const QString& text)
{
    QList<TextHintWidget*> shown;
    // A hint can exist while hidden, so only the visible ones are counted.
    for (auto* hint : dialog.findChildren<TextHintWidget*>()) {
        if (hint->isVisible())
            shown << hint;
    }
    ASSERT_EQ(shown.size(), 1);
    TextHintWidget* hint = shown.first();
    QFont font("Microsoft YaHei UI");
    font.setPixelSize(12);
    // The toast pads its text by 10 and 5.
    const QSize expected = TextBounds(font, text, Qt::AlignHCenter | Qt::AlignVCenter) + QSize(20, 10);
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return hint->size() == expected; })) << hint->width() << "x" << hint->height();
    // Half of the free space goes on each side: in a 740 px wide dialog a hint 120 px wide would
    // sit at x = (740 - 120) / 2 = 310. Whole-number division drops an odd pixel, so the dialog
    // must round the same way.
    EXPECT_EQ(hint->pos(), QPoint((dialog.width() - expected.width()) / 2, (dialog.height() - expected.height()) / 2));
    hint->HideHint();
}

class GroupDialogs : public ::testing::TestWithParam<Kind>
{
protected:
    // May be called repeatedly in one test: each call replaces the last dialog, while the reports
    // keep adding up. The exposure check is an EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    GroupEditView* Open(const QList<Info>& devices)
    {
        // The new dialog is made before reset deletes the old one, so pointers from an earlier
        // Open are invalid after this line.
        dialog.reset(GetParam().make(devices, reports));
        dialog->move(50, 50);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog.get();
    }

    // Typed one character at a time, as key events with their text, so the validator sees each.
    void TypeName(const QString& name)
    {
        QYkWidget::TextInput* input = NameInput(*dialog);
        // Starts from an empty field, so a second call replaces the name instead of adding to it.
        input->clear();
        input->setFocus();
        for (const QChar c : name)
            QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Must stay declared before the dialog. Members are destroyed in reverse order, so the dialog
    // goes first while the log its slots refer to still exists.
    Reports reports;
    std::unique_ptr<GroupEditView> dialog;
};

}  // namespace

TEST_P(GroupDialogs, WindowTitleBarAndNameRow)
{
    Open(Devices({1, 2}));
    EXPECT_EQ(dialog->size(), QSize(740, 542));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->windowTitle(), GetParam().title);
    auto* bar = dialog->findChild<QYkWidget::TitleBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 48);
    EXPECT_EQ(bar->findChild<QYkWidget::Text*>()->GetText(), GetParam().title);
    EXPECT_EQ(bar->findChild<QYkWidget::Text*>()->x(), 318);
    QYkWidget::TextInput* input = NameInput(*dialog);
    EXPECT_EQ(input->size(), QSize(295, 42));
    EXPECT_EQ(input->placeholderText(), "请输入分组名称");
    // 10 px of shadow band plus an inset of 40, measured from the outer edge of the window.
    EXPECT_EQ(input->mapTo(dialog.get(), QPoint(0, 0)).x(), 10 + 40);
    EXPECT_EQ(input->borderColor(), QColor("#EDEDED"));
    const QImage image = dialog->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The bar fills the width between the shadow bands: 740 - 2 * 10 = 720, starting at (10, 10).
    EXPECT_EQ(WidgetTest::ColorBounds(image, QColor("#F4F7F9"), 0), QRect(10, 10, 720, 48));
}

TEST_P(GroupDialogs, TileContentSizeTable)
{
    struct Case
    {
        int devices;
        QSize content;
        bool scrolls;
    };
    // Five tiles make a row. The heights fit 125 per row plus 20: 145, 270 and 395 for one, two
    // and three rows. Below a full row the content shrinks, with widths that fit 121 per tile plus
    // 4: 125 for one, 488 for four. From five on it takes the full 640, and with no devices it has
    // the size of the whole area.
    for (const Case& c : {Case{0, {640, 245}, false}, Case{1, {125, 145}, false}, Case{4, {488, 145}, false},
                          Case{5, {640, 145}, false}, Case{6, {640, 270}, true}, Case{11, {640, 395}, true}}) {
        SCOPED_TRACE(c.devices);
        // Consecutive ids let the check below tell that tile i shows the device offered at place
        // i.
        QList<int> ids;
        for (int i = 0; i < c.devices; ++i)
            ids << 1000 + i;
        Open(Devices(ids));
        auto* area = dialog->findChild<ScrollArea*>();
        ASSERT_TRUE(area && area->widget());
        EXPECT_EQ(area->size(), QSize(640, 245));
        EXPECT_EQ(area->widget()->size(), c.content);
        EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The area is 245 high, so one row of 145 fits, while two rows of 270 leave 25 px to
        // scroll.
        EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.scrolls);
        EXPECT_EQ(CounterText(*dialog), QString("管理设备（0/%1)").arg(c.devices));
        const QList<SearchDevItem*> tiles = Tiles(*dialog);
        ASSERT_EQ(tiles.size(), c.devices);
        auto* grid = qobject_cast<QGridLayout*>(area->widget()->layout());
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->contentsMargins(), QMargins(4, 10, 4, 10));
        EXPECT_EQ(grid->horizontalSpacing(), 15);
        EXPECT_EQ(grid->verticalSpacing(), 15);
        for (int i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles.at(i)->id(), 1000 + i);
            EXPECT_EQ(tiles.at(i)->size(), QSize(105, 105));
            // No real cell has the number -1, so a position that was never filled in fails the
            // comparison.
            int row = -1;
            int column = -1;
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(grid->indexOf(tiles.at(i)), &row, &column, &rowSpan, &columnSpan);
            // Tile 7 belongs in column 7 % 5 = 2 of row 7 / 5 = 1.
            EXPECT_EQ(QPoint(column, row), QPoint(i % 5, i / 5)) << i;
        }
    }
}

TEST_P(GroupDialogs, EmptyNameShowsItsHintAndReportsNothing)
{
    Open(Devices({1, 2, 3}));
    // One tile is ticked first, so the missing name is the only reason to refuse the save.
    Click(Tiles(*dialog).at(1));
    Click(ButtonWithText(*dialog, "保存"));
    EXPECT_TRUE(reports.names.isEmpty());
    ExpectCentredHint(*dialog, "分组名称不能为空！");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_P(GroupDialogs, ExistHintShowsInTheMiddle)
{
    Open(Devices({1}));
    dialog->ShowExistHint();
    ExpectCentredHint(*dialog, "分组已存在!");
}

TEST_P(GroupDialogs, NameWithoutTilesReportsAnEmptyListAndStaysOpen)
{
    Open(Devices({1, 2, 3}));
    TypeName("客厅");
    Click(ButtonWithText(*dialog, "保存"));
    // A name alone is enough to save; the group may be empty.
    EXPECT_EQ(reports.names, QStringList{"客厅"});
    ASSERT_EQ(reports.lists.size(), 1);
    EXPECT_TRUE(reports.lists.first().isEmpty());
    // The receiver closes it; saving does not.
    EXPECT_TRUE(dialog->isVisible());
}

TEST_P(GroupDialogs, MembersComeInTileOrderAsCopiesOfTheOfferedDevices)
{
    // The ids are deliberately not sorted, so the order of offering can be told from an order by
    // id.
    const QList<Info> devices = Devices({30, 10, 20, 40});
    Open(devices);
    const QList<SearchDevItem*> tiles = Tiles(*dialog);
    ASSERT_EQ(tiles.size(), 4);
    // Clicked as 3, 0, 2 but expected as 0, 2, 3, which is ids 30, 20, 40: neither the order of
    // the clicks nor that of the ids decides.
    for (int index : {3, 0, 2})
        Click(tiles.at(index));
    EXPECT_EQ(CounterText(*dialog), "管理设备（3/4)");
    EXPECT_EQ(tiles.at(3)->state(), SearchDevItem::Selected);
    EXPECT_EQ(tiles.at(1)->state(), SearchDevItem::NotSelected);
    TypeName("门口");
    Click(ButtonWithText(*dialog, "保存"));
    ASSERT_EQ(reports.lists.size(), 1);
    // Compares the whole records, not just the ids, so address and nickname must survive as well.
    EXPECT_EQ(reports.lists.first(), (QList<Info>{devices.at(0), devices.at(2), devices.at(3)}));
    EXPECT_EQ(reports.lists.first().at(1).ip, "10.0.0.20");
}

TEST_P(GroupDialogs, SecondClickLetsTheTileGo)
{
    Open(Devices({5, 6, 7, 8}));
    SearchDevItem* tile = Tiles(*dialog).at(2);
    Click(tile);
    EXPECT_EQ(CounterText(*dialog), "管理设备（1/4)");
    Click(tile);
    EXPECT_EQ(tile->state(), SearchDevItem::NotSelected);
    EXPECT_EQ(CounterText(*dialog), "管理设备（0/4)");
    // A tile marked as already added is not offered.
    tile->setState(SearchDevItem::AlreadyAdded);
    Click(tile);
    // The click changes neither the state nor the counter, so such a tile cannot get into a saved
    // group.
    EXPECT_EQ(tile->state(), SearchDevItem::AlreadyAdded);
    EXPECT_EQ(CounterText(*dialog), "管理设备（0/4)");
}

TEST_P(GroupDialogs, NameTakesNoWhiteSpaceAndAtMost24Characters)
{
    Open(Devices({1}));
    // Seven keys are typed and four characters stay: each space is refused by itself, and typing
    // goes on after it.
    TypeName("a b 客 厅");
    EXPECT_EQ(NameInput(*dialog)->text(), "ab客厅");
    // Twenty Han characters and five letters make 25. The last one, e, is refused, so the text
    // ends in abcd. The limit counts characters, not bytes.
    const QString long25 = QString("分").repeated(20) + "abcde";
    TypeName(long25);
    EXPECT_EQ(NameInput(*dialog)->text(), long25.left(24));
}

TEST_P(GroupDialogs, TitleBarCloseHidesWithoutReport)
{
    Open(Devices({1}));
    SignalLog log;
    log.Watch(dialog.get(), {"closed()"});
    auto buttons = dialog->findChild<QYkWidget::TitleBar*>()->findChildren<QYkWidget::IButton*>();
    // The bar has a single button, so the first one found is the close button.
    ASSERT_EQ(buttons.size(), 1);
    Click(buttons.first());
    // The exact list also rules out a save or delete report during closing.
    EXPECT_EQ(log.names, QStringList{"closed"});
    EXPECT_FALSE(dialog->isVisible());
}

// Runs each TEST_P once per dialog. The name function puts the dialog's name into the test's name;
// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Both, GroupDialogs, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });

TEST(AddGroupView, SaveSitsAloneInTheMiddleOfItsRow)
{
    AddGroupView dialog(Devices({1}), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* save = static_cast<QYkWidget::TButton*>(ButtonWithText(dialog, "保存"));
    EXPECT_EQ(save->size(), QSize(88, 36));
    // The dialog is 740 wide, so its middle is 370 and an 88 px button has to start at 326.
    EXPECT_EQ(save->x() + save->width() / 2, dialog.width() / 2);
    EXPECT_FALSE(save->IsFlat());
    // 24 px of content below it, then the shadow band.
    EXPECT_EQ(save->mapTo(&dialog, QPoint(0, save->height())).y(), 542 - 10 - 24);
}

TEST(SetGroupView, StartsWithTheGroupsNameAndMembersTicked)
{
    const QList<Info> all = Devices({10, 20, 30});
    // The member records may differ from the list of all devices; the id decides.
    const QList<Info> members = Devices({20, 99}, "192.168.1.");
    SetGroupView dialog("卧室", members, all, nullptr);
    QList<QList<Info>> saved;
    QStringList names;
    QObject::connect(&dialog, &SetGroupView::sigSaveGroup, [&](QString name, QList<Info> list) {
        names << name;
        saved << list;
    });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(NameInput(dialog)->text(), "卧室");
    const QList<SearchDevItem*> tiles = Tiles(dialog);
    ASSERT_EQ(tiles.size(), 3) << "no tile for a member missing from all devices";
    EXPECT_EQ(tiles.at(0)->state(), SearchDevItem::NotSelected);
    EXPECT_EQ(tiles.at(1)->state(), SearchDevItem::Selected);
    EXPECT_EQ(tiles.at(2)->state(), SearchDevItem::NotSelected);
    EXPECT_EQ(CounterText(dialog), "管理设备（1/3)");

    // The first save has 20, ticked from the start, and 30, ticked here. The next two clicks
    // release both, so the second save reports an empty list from the same open dialog.
    Click(tiles.at(2));
    Click(ButtonWithText(dialog, "保存"));
    Click(tiles.at(1));
    Click(tiles.at(2));
    Click(ButtonWithText(dialog, "保存"));
    EXPECT_EQ(names, (QStringList{"卧室", "卧室"}));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(Ids(saved.at(0)), (QList<int>{20, 30}));
    EXPECT_EQ(saved.at(0).at(0), all.at(1));
    EXPECT_TRUE(saved.at(1).isEmpty());
}

TEST(SetGroupView, RemoveReportsAtOnceAndLeavesTheDialogOpen)
{
    SetGroupView dialog("卧室", Devices({1}), Devices({1, 2}), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    SignalLog log;
    log.Watch(&dialog, {"closed()"});
    Click(ButtonWithText(dialog, "移除"));
    // One click gives this one signal. No closed follows it, so closing is left to whoever
    // receives the report.
    EXPECT_EQ(log.names, QStringList{"sigDelGroup"});
    EXPECT_TRUE(dialog.isVisible());
}

TEST(SetGroupView, RemoveIsAnOrangeOutlineLeftOfSave)
{
    SetGroupView dialog("卧室", {}, Devices({1}), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* remove = static_cast<QYkWidget::TButton*>(ButtonWithText(dialog, "移除"));
    auto* save = static_cast<QYkWidget::TButton*>(ButtonWithText(dialog, "保存"));
    EXPECT_EQ(remove->size(), QSize(88, 36));
    EXPECT_EQ(save->size(), QSize(88, 36));
    EXPECT_EQ(save->x() - remove->x() - remove->width(), 40);
    EXPECT_EQ(save->y(), remove->y());
    // The pair sits in the middle of the row.
    EXPECT_EQ((remove->x() + save->x() + save->width()) / 2, dialog.width() / 2);
    EXPECT_TRUE(remove->IsFlat());
    EXPECT_FALSE(save->IsFlat());
    const QColor orange("#F78438");
    EXPECT_EQ(remove->borderColor(), orange);
    EXPECT_EQ(remove->textColor(), orange);
    // Zero alpha means that no fill is drawn and only border and text carry the colour.
    EXPECT_EQ(remove->boxColor().alpha(), 0);
    // Hovered, it stays orange.
    WidgetTest::SendEnter(*remove);
    EXPECT_TRUE(WidgetTest::WaitFor([&] { return remove->textColor() == orange && remove->borderColor() == orange; }));
    const QImage image = WidgetTest::Render(*remove);
    EXPECT_TRUE(WidgetTest::ColorBounds(image, orange, 8).isValid());
    // The point is 3 px below the middle of the top edge, inside the outline, where a filled
    // button would show its box colour.
    EXPECT_EQ(image.pixelColor(remove->width() / 2, 3).alpha(), 0) << "no box";
}
