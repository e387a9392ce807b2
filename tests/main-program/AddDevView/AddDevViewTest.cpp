// The add-device window in a real window: its LAN tab fed by a search of fake devices on
// loopback (the all-hosts address pointed at 127.0.0.1, the loopback guard on), its tile grid,
// select-all box and add list, and its id tab.
#include "AddDevView.h"

#include "FreeUdpPort.h"
#include "LanDevice.h"
#include "LoopbackSearch.h"
#include "SearchDevItem.h"
#include "SearchDevSystem.h"
#include "utility/Config.h"
#include "widgets/IButton.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"
#include "widgets/TextInput.h"
#include "widgets/Widget.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Fakes::FreeUdpPort;
using Fakes::LanDevice;
using YK::Protocol::Device::Info;
namespace Config = YK::Utility::Config;

namespace {

// Drives the add-device window with simulated clicks and keys and checks its pages, tile states
// and emitted signals. Results reach it by two routes: a fake device that answers a real search on
// loopback, or a list handed straight to the window's search object. The fixture overrides the
// search settings before a window exists, because opening one runs a first search. It also owns
// the window and the device, so tests only borrow references to them.
constexpr int kDeadlineMs = 15000;

std::string Answer(int id)
{
    return "VYRRESULT^100^AA:BB:" + std::to_string(id) + "^192.168.5." + std::to_string(id % 200) +
           "^x^y^1^2^3^" + std::to_string(5000 + id) + "^4^5^" + std::to_string(id);
}

Info Result(int id)
{
    Info info;
    info.id = id;
    info.ip = "10.1.1." + std::to_string(id);
    info.port = 6000 + id;
    return info;
}

class AddDevViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_listenPort = PointSearchAtLoopback();
        // Nobody answers unless a test starts devices.
        Config::Override("search.port", std::to_string(FreeUdpPort()));
    }

    void TearDown() override
    {
        // The window goes first, so the overrides that point its search at loopback stand for as
        // long as it exists.
        m_view.reset();
        Config::ClearOverrides();
    }

    // Affects searches that begin afterwards, so call it before Open or before the click that
    // searches again. The port is overridden last because it is read from the started device.
    void StartDevices(std::vector<std::string> answers)
    {
        auto options = LanDevice::OnLoopback(m_listenPort, std::move(answers), 50);
        options.triggers = {"VYRSEARCH^100"};
        m_device = std::make_unique<LanDevice>(options);
        std::string error;
        ASSERT_TRUE(m_device->Start(error)) << error;
        Config::Override("search.port", std::to_string(m_device->port()));
    }

    // A shown window whose first search has ended.
    AddDevView& Open()
    {
        m_view = std::make_unique<AddDevView>(nullptr);
        m_view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        // Waits for the searching page to go away rather than for a given page, since a search may
        // end on the result list or on the empty page.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_view->LanPageStack()->currentIndex() != AddDevView::Searching; },
                                    kDeadlineMs));
        return *m_view;
    }

    // Results as the search reports them, without waiting for a search.
    void Show(const std::vector<int>& ids)
    {
        QVector<Info> list;
        for (int id : ids)
            list.append(Result(id));
        m_view->Search()->setDevList(list);
    }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // In tile order. The tests read 0 as not picked, 1 as picked and 2 as already added.
    std::vector<int> States() const
    {
        std::vector<int> states;
        for (const auto& tile : m_view->Tiles())
            states.push_back(tile->state());
        return states;
    }

    int m_listenPort = 0;
    std::unique_ptr<LanDevice> m_device;
    std::unique_ptr<AddDevView> m_view;
};

}  // namespace

TEST_F(AddDevViewTest, FoundDevicesBecomeTilesAndThePickedOnesTheAddList)
{
    // The answers are out of order on purpose: the tiles must be sorted by id, so tile 0 is device
    // 10.
    StartDevices({Answer(30), Answer(10), Answer(20)});
    AddDevView& view = Open();
    EXPECT_EQ(view.size(), QSize(740, 542));
    ASSERT_EQ(view.LanPageStack()->currentIndex(), AddDevView::ResultList);
    ASSERT_EQ(view.Tiles().size(), 3);
    EXPECT_EQ(view.Tiles()[0]->id(), 10);
    EXPECT_EQ(view.Tiles()[0]->ip(), "192.168.5.10");
    EXPECT_EQ(view.Tiles()[0]->mac(), "AA:BB:10");

    QSignalSpy added(&view, &AddDevView::sigAddDev);
    // Picked last tile first, yet the add list must follow the tiles: 10, then 30.
    Click(view.Tiles()[2].data());
    Click(view.Tiles()[0].data());
    Click(view.LanAddButton());
    ASSERT_EQ(added.size(), 1);
    const QVariantList list = added[0][0].toList();
    ASSERT_EQ(list.size(), 2);
    const QVariantMap first = list[0].toMap();
    EXPECT_EQ(first.value("id"), QVariant(10));
    EXPECT_EQ(first.value("ip"), QVariant(QString("192.168.5.10")));
    EXPECT_EQ(first.value("port"), QVariant(5010));
    EXPECT_EQ(list[1].toMap().value("id"), QVariant(30));
}

TEST_F(AddDevViewTest, NothingFoundShowsTheEmptyPageWhoseButtonSearchesAgain)
{
    AddDevView& view = Open();
    EXPECT_EQ(view.LanPageStack()->currentIndex(), AddDevView::NoDevice);
    // Only now does a device exist; the search that Open ran had nobody to answer it, which is
    // what led to the empty page.
    StartDevices({Answer(5)});
    QSignalSpy started(view.Search(), &SearchDevSystem::started);
    Click(view.SearchAgainButton());
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(view.LanPageStack()->currentIndex(), AddDevView::Searching);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Tiles().size() == 1; }, kDeadlineMs));
    EXPECT_EQ(view.LanPageStack()->currentIndex(), AddDevView::ResultList);
}

TEST_F(AddDevViewTest, GridGrowsWithTheResults)
{
    struct Case {
        int count;
        QSize size;
    };
    // Five tiles fill a row and each further row adds 125 to the height: 5 tiles give 145, 7 give
    // 270 and 11 give 395. Going from 7 to 5 checks that the grid shrinks as well.
    const Case cases[] = {{4, {488, 145}}, {7, {640, 270}}, {5, {640, 145}}, {11, {640, 395}}};
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<int> ids;
        for (int i = 1; i <= c.count; ++i)
            ids.push_back(i);
        Show(ids);
        ASSERT_EQ(m_view->Tiles().size(), c.count);
        EXPECT_EQ(m_view->TileGrid()->size(), c.size);
    }
}

TEST_F(AddDevViewTest, SelectAllBoxFollowsTheTiles)
{
    Open();
    Show({1, 2, 3, 4});
    m_view->setExistIDList({3});
    QYkWidget::IButton* box = m_view->SelectAllBox();
    const auto tiles = m_view->Tiles();
    // Picking every selectable tile one by one fills the box; the added one counts as picked.
    struct Step {
        int tile;
        std::vector<int> states;
        int box;
    };
    // Each row clicks one tile, then gives all tile states and the box image. The third click hits
    // the added tile and must change nothing. That tile does not keep the box from being full,
    // nor, in the last row, from being empty.
    const Step steps[] = {
        {0, {1, 0, 2, 0}, AddDevView::SomeSelected}, {1, {1, 1, 2, 0}, AddDevView::SomeSelected},
        {2, {1, 1, 2, 0}, AddDevView::SomeSelected}, {3, {1, 1, 2, 1}, AddDevView::AllSelected},
        {1, {1, 0, 2, 1}, AddDevView::SomeSelected}, {0, {0, 0, 2, 1}, AddDevView::SomeSelected},
        {3, {0, 0, 2, 0}, AddDevView::NoneSelected},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        Click(tiles[steps[i].tile].data());
        EXPECT_EQ(States(), steps[i].states);
        EXPECT_EQ(box->GetImageIndex(), steps[i].box);
    }
}

TEST_F(AddDevViewTest, AddedDevicesIgnoreSelectAllAndNeverReachTheAddList)
{
    Open();
    Show({1, 2, 3});
    m_view->setExistIDList({2});
    EXPECT_EQ(States(), (std::vector<int>{0, 2, 0}));
    QSignalSpy added(m_view.get(), &AddDevView::sigAddDev);
    Click(m_view->LanAddButton());
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(added[0][0].toList().isEmpty()) << "nothing picked gives an empty list";

    Click(m_view->SelectAllBox());
    EXPECT_EQ(States(), (std::vector<int>{1, 2, 1}));
    Click(m_view->LanAddButton());
    std::vector<int> ids;
    for (const auto& entry : added[1][0].toList())
        ids.push_back(entry.toMap().value("id").toInt());
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));

    // A new list gives way to the box: individual picks are reset to its state.
    Click(m_view->SelectAllBox());
    Click(m_view->Tiles()[0].data());
    m_view->setExistIDList({3});
    // The call replaces the earlier list instead of extending it: id 2 can be picked again, id 1
    // loses its pick and id 3 becomes added.
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 2}));
    // Some picked: the box empties, then picks all; a new result keeps its image and takes its state.
    Click(m_view->SelectAllBox());
    EXPECT_EQ(m_view->SelectAllBox()->GetImageIndex(), AddDevView::NoneSelected);
    Click(m_view->SelectAllBox());
    Show({3, 4});
    // Id 3 is still on the list of added devices after the new result, and id 4 takes the picked
    // state from the full box.
    EXPECT_EQ(States(), (std::vector<int>{2, 1}));
}

TEST_F(AddDevViewTest, IdTabEnablesItsButtonForEightDigitsNotAllZero)
{
    AddDevView& view = Open();
    view.setExistIDList({12345678});
    struct Emitted {
        bool isNotExist;
        Info dev;
    };
    std::vector<Emitted> clicked;
    // The signal passes the device by reference, so the handler stores a copy that can be checked
    // after the click.
    QObject::connect(&view, &AddDevView::sigAddBtnClicked, [&](bool isNotExist, Info& dev) {
        clicked.push_back({isNotExist, dev});
    });
    QYkWidget::TextInput* input = view.IdInput();
    QYkWidget::TButton* button = view.IdAddButton();
    struct Case {
        QString typed;
        QString shown;
        bool enabled;
    };
    // Letters are dropped, so the fifth input leaves seven digits and a disabled button. The last
    // one is cut to nine digits and stays enabled. 12345678 is enabled although it is already
    // added: that is told by the signal, not by the button.
    const Case cases[] = {
        {"1234567", "1234567", false}, {"12345678", "12345678", true},    {"00000000", "00000000", false},
        {"00000001", "00000001", true}, {"12a34b567", "1234567", false}, {"1234567890", "123456789", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        input->clear();
        QTest::keyClicks(input, c.typed);
        EXPECT_EQ(input->text(), c.shown);
        EXPECT_EQ(button->isEnabled(), c.enabled);
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_EQ(clicked.size(), c.enabled ? 1u : 0u) << "return sends only what the button may send";
        // Emptied for each case, so the count above is 0 or 1 for that input alone.
        clicked.clear();
    }

    input->clear();
    QTest::keyClicks(input, "87654321");
    Click(button);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_TRUE(clicked[0].isNotExist);
    EXPECT_EQ(clicked[0].dev.id, 87654321);
    EXPECT_EQ(clicked[0].dev.userName, "admin");

    input->clear();
    QTest::keyClicks(input, "12345678");
    Click(button);
    ASSERT_EQ(clicked.size(), 2u);
    // An id already added still emits, but with false and a device left blank: id 0 and no user
    // name.
    EXPECT_FALSE(clicked[1].isNotExist);
    EXPECT_EQ(clicked[1].dev.id, 0);
    EXPECT_TRUE(clicked[1].dev.userName.empty());
}
