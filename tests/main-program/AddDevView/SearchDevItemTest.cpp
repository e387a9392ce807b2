// The device tile: its properties, the state table, the badge's language and the clicks.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "SearchDevItem.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

#include <QFile>
#include <QMetaProperty>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace CustomWidgetTest;

namespace {

// The tile's picture panels, told apart by their sizes.
QYkWidget::Image* ImageOfSize(SearchDevItem& tile, QSize size)
{
    // The search goes through all levels of children and takes the first exact match, so it only
    // works while the panels differ in size: 16 x 16, 42 x 20 and 29 x 40.
    for (auto* image : tile.findChildren<QYkWidget::Image*>()) {
        if (image->size() == size)
            return image;
    }
    return nullptr;
}

// Null when the tile has no panel of this size; StateTable asserts that once before it
// dereferences the result in its loop.
QYkWidget::Image* Tick(SearchDevItem& tile)
{
    return ImageOfSize(tile, {16, 16});
}

QYkWidget::Image* Badge(SearchDevItem& tile)
{
    return ImageOfSize(tile, {42, 20});
}

// The picture file drawn the way the panel draws it: at its own size over transparency.
QImage Expected(const QString& path)
{
    // A path that does not load gives a null image here and a null result, which callers can test
    // with isNull().
    const QImage source(path);
    QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The painter is a temporary, so it has ended by the next statement and the image is free to
    // be converted.
    QPainter(&image).drawImage(0, 0, source);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Compares pixel by pixel with a margin of 2 instead of asking for equality, since blending and
// premultiplied alpha can round a channel. Two null images count as the same, so check at least
// one side for null first.
bool SameImage(const QImage& a, const QImage& b)
{
    // Must come first: the loops use the size of a for both images, and b has to have every pixel
    // they ask for.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!WidgetTest::Near(a.pixelColor(x, y), b.pixelColor(x, y), 2))
                return false;
        }
    }
    return true;
}

class SearchDevItemTest : public SettingsFixture
{
protected:
    // A 105 x 105 tile in its own window, as the dialogs size it.
    std::unique_ptr<SearchDevItem> MakeTile()
    {
        auto tile = std::make_unique<SearchDevItem>(nullptr);
        tile->setFixedSize(105, 105);
        tile->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the tile. The window has to be shown, or isVisible() would be false for every
        // child panel.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tile.get()));
        return tile;
    }
};

}  // namespace

TEST_F(SearchDevItemTest, NewTileShowsThePlaceholderIdUntilTheIdIsSet)
{
    auto tile = MakeTile();
    auto* label = tile->findChild<QYkWidget::Text*>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetText(), "ID: 00000000");
    EXPECT_EQ(tile->id(), 0);
    EXPECT_EQ(tile->ip(), "0.0.0.0");
    EXPECT_EQ(tile->mac(), "00:00:00:00");
    EXPECT_EQ(tile->state(), SearchDevItem::NotSelected);
    // Nine digits, one more than the placeholder has, so the label must take the number whole.
    tile->setId(123456789);
    EXPECT_EQ(label->GetText(), "ID: 123456789");
    // The label keeps the tile's width and centres the text in it.
    WidgetTest::Render(*tile);
    EXPECT_EQ(label->width(), 105);
}

// One tile goes through all rows, so each row also checks the change from the row before it, such
// as AlreadyAdded back to Selected, where the badge has to go and the hand cursor has to return.
TEST_F(SearchDevItemTest, StateTable)
{
    struct Case
    {
        SearchDevItem::State state;
        bool tick;
        bool badge;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {SearchDevItem::Selected, true, false, Qt::PointingHandCursor},
        {SearchDevItem::NotSelected, false, false, Qt::PointingHandCursor},
        {SearchDevItem::AlreadyAdded, false, true, Qt::ArrowCursor},
        {SearchDevItem::Selected, true, false, Qt::PointingHandCursor},
        {SearchDevItem::AlreadyAdded, false, true, Qt::ArrowCursor},
        // A device that left the user's list is offered again, without the badge.
        {SearchDevItem::NotSelected, false, false, Qt::PointingHandCursor},
    };
    auto tile = MakeTile();
    ASSERT_TRUE(Tick(*tile) && Badge(*tile));
    // A new tile has to look like NotSelected before the first setState call.
    EXPECT_TRUE(Tick(*tile)->isHidden());
    EXPECT_TRUE(Badge(*tile)->isHidden());
    EXPECT_EQ(tile->cursor().shape(), Qt::PointingHandCursor);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        tile->setState(c.state);
        EXPECT_EQ(Tick(*tile)->isVisible(), c.tick);
        EXPECT_EQ(Badge(*tile)->isVisible(), c.badge);
        EXPECT_EQ(tile->cursor().shape(), c.cursor);
    }
    // The badge sits in the top-left corner, the tick 10 px in from it.
    EXPECT_EQ(Badge(*tile)->pos(), QPoint(0, 0));
    // The last row left both panels hidden, but a hidden child keeps its position, so it can still
    // be read.
    EXPECT_EQ(Tick(*tile)->pos(), QPoint(10, 10));
}

TEST_F(SearchDevItemTest, BadgeFollowsTheLanguageOfConstruction)
{
    struct Case
    {
        int language;  // -1: no key
        QString picture;
    };
    // Only 2 and 3 have pictures of their own; no key, 0, 1 and the unlisted 9 all fall back to
    // the same one.
    const Case cases[] = {
        {-1, ":/UI/AddDev/adddevice_icon_added.png"},    {0, ":/UI/AddDev/adddevice_icon_added.png"},
        {1, ":/UI/AddDev/adddevice_icon_added.png"},     {2, ":/UI/AddDev/adddevice_icon_added_en.png"},
        {3, ":/UI/AddDev/adddevice_icon_added_ko.png"}, {9, ":/UI/AddDev/adddevice_icon_added.png"},
    };
    // The three placeholders differ, so a wrong choice shows.
    const QImage zh = Expected(cases[0].picture);
    ASSERT_FALSE(zh.isNull());
    EXPECT_FALSE(SameImage(zh, Expected(cases[3].picture)));
    EXPECT_FALSE(SameImage(zh, Expected(cases[4].picture)));
    EXPECT_FALSE(SameImage(Expected(cases[3].picture), Expected(cases[4].picture)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language has to be set before MakeTile and changed after it. The later value leads
        // to another picture in each case (2 becomes 3, the rest become 2), so a tile that read
        // the setting only when the badge appears would fail.
        SetLanguage(c.language);
        auto tile = MakeTile();
        // A later change of language leaves existing tiles alone.
        SetLanguage(c.language == 2 ? 3 : 2);
        tile->setState(SearchDevItem::AlreadyAdded);
        EXPECT_TRUE(SameImage(WidgetTest::Render(*Badge(*tile)), Expected(c.picture)));
    }
}

TEST_F(SearchDevItemTest, PicturePathsWithoutSlashResolveLikeTheUsualOnes)
{
    for (const char* name : {"AddDev/add-device_btn_tick.png", "AddDev/adddevice_icon_list.png",
                             "AddDev/adddevice_icon_added.png", "AddDev/adddevice_icon_added_en.png",
                             "AddDev/adddevice_icon_added_ko.png"}) {
        SCOPED_TRACE(name);
        const QImage bare(QStringLiteral(":UI/") + name);
        const QImage slashed(QStringLiteral(":/UI/") + name);
        // Two images that failed to load would compare equal, so the comparison below means
        // nothing without this check.
        ASSERT_FALSE(bare.isNull());
        EXPECT_EQ(bare, slashed);
    }
    auto tile = MakeTile();
    tile->setState(SearchDevItem::Selected);
    EXPECT_TRUE(SameImage(WidgetTest::Render(*Tick(*tile)), Expected(":/UI/AddDev/add-device_btn_tick.png")));
    QYkWidget::Image* picture = ImageOfSize(*tile, {29, 40});
    ASSERT_TRUE(picture);
    // Centred across the tile, (105 - 29) / 2 = 38, but placed above the middle, where (105 - 40)
    // / 2 would give 32.
    EXPECT_EQ(picture->pos(), QPoint(38, 26));
    EXPECT_TRUE(SameImage(WidgetTest::Render(*picture), Expected(":/UI/AddDev/adddevice_icon_list.png")));
}

TEST_F(SearchDevItemTest, EveryButtonReleaseEmitsClicked)
{
    auto tile = MakeTile();
    QSignalSpy clicked(tile.get(), &SearchDevItem::clicked);
    // A release with no press before it is enough, whatever the button and wherever on the tile it
    // happens.
    QTest::mouseRelease(tile.get(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseRelease(tile.get(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(tile.get(), Qt::MiddleButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 3);
    // The tile reports; it changes nothing itself.
    EXPECT_EQ(tile->state(), SearchDevItem::NotSelected);
}

// Goes through the meta-object, so it covers the declared properties with their notify signals as
// well as the setters behind them.
TEST_F(SearchDevItemTest, EveryWriteNotifiesAlsoWithTheSameValue)
{
    auto tile = MakeTile();
    const QMetaObject* meta = tile->metaObject();
    const struct
    {
        const char* name;
        QVariant value;
    } writes[] = {{"id", 7}, {"ip", "10.0.0.2"}, {"mac", "00:11:22:33"}, {"state", 1}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        const QMetaProperty property = meta->property(meta->indexOfProperty(w.name));
        // An unknown name gives index -1 and with it an invalid property, which stops the test
        // here.
        ASSERT_TRUE(property.isValid() && property.hasNotifySignal());
        // The leading 2 is what Qt's SIGNAL macro puts before a signature; the string form of
        // QSignalSpy expects it.
        const QByteArray signal = "2" + property.notifySignal().methodSignature();
        QSignalSpy spy(tile.get(), signal.constData());
        ASSERT_TRUE(property.write(tile.get(), w.value));
        // The same value again: a setter that returned early on an unchanged value would leave the
        // count at 1.
        ASSERT_TRUE(property.write(tile.get(), w.value));
        EXPECT_EQ(spy.count(), 2);
        EXPECT_EQ(property.read(tile.get()), w.value);
    }
    QSignalSpy state(tile.get(), &SearchDevItem::stateChanged);
    tile->setState(SearchDevItem::Selected);
    tile->setState(SearchDevItem::Selected);
    EXPECT_EQ(state.count(), 2);
}
