// The alarm picture viewer on a real window: zoom levels by buttons and wheel, quarter turns,
// loading a picture, the fetch pages, the delete button, closing and unreadable files.
#include "AlarmPicShowView.h"
#include "CustomWidgetFixture.h"
#include "FlexibleImage.h"
#include "MouseEvents.h"
#include "TextHintWidget.h"
#include "WidgetTestSupport.h"
#include "widgets/FontFamilies.h"
#include "widgets/IButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The values index the buttons list, so their order has to be the order in which findChildren
// returns the viewer's buttons.
enum Button { kEnlarge, kShrink, kPrevious, kRotate, kNext, kSave, kDelete, kButtonCount };

const QColor kLeftColour(Qt::red);
const QColor kRightColour(Qt::blue);

// The picture at the level: the base grown by a tenth per level.
QSize Zoomed(const QSize& base, int level)
{
    // The sizes are compared exactly, so the product is cut off and not rounded: a width of 333 at
    // level 3 is 432.9 and becomes 432.
    const double factor = 1 + 0.1 * level;
    return QSize(int(base.width() * factor), int(base.height() * factor));
}

// Each test gets a new viewer and a new picture file. SetUp builds the viewer without showing it,
// so that a test can choose to load a picture before the first layout.
class AlarmPicShowViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Left half red, right half blue: a quarter turn clockwise puts red on top.
        QImage halves(320, 240, QImage::Format_RGB32);
        halves.fill(kRightColour);
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the image is saved.
        QPainter(&halves).fillRect(0, 0, 160, 240, kLeftColour);
        ASSERT_TRUE(halves.save(PicPath()));
        view = std::make_unique<AlarmPicShowView>(QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("Alarm"));
        Find();
    }

    void Show()
    {
        // Sizes are only meaningful once the window has been laid out, so the tests wait for it to
        // be exposed.
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void Find()
    {
        // The parts are found by type, since the viewer hands out no access to them. The assertion
        // stops the test before a null pointer is used.
        picture = view->findChild<FlexibleImage*>();
        area = view->findChild<QScrollArea*>();
        loading = view->findChild<LoadingWidget*>();
        ASSERT_TRUE(picture && area && loading);
        // The widget around the scroll area. Its size is the base from which the tests work out
        // the zoomed and turned sizes.
        page = area->parentWidget();
        buttons.clear();
        for (auto* button : view->findChildren<QYkWidget::IButton*>()) {
            // The title bar's own buttons would shift the indices of the enum, so they are left
            // out.
            if (!qobject_cast<QYkWidget::TitleBar*>(button->parentWidget()))
                buttons << button;
        }
        ASSERT_EQ(buttons.size(), kButtonCount);
    }

    QString PicPath() const { return dir.filePath("halves.png"); }

    void Press(Button b)
    {
        QTest::mouseClick(buttons[b], Qt::LeftButton);
    }

    void Wheel(int delta)
    {
        // The event goes directly to the picture, whatever the pointer's real position. The delta
        // is the vertical angle, where 120 is one notch of an ordinary wheel.
        const QPoint pos(5, 5);
        QWheelEvent wheel(pos, picture->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(picture, &wheel);
    }

    // The colour at the top middle of the shown picture.
    QColor TopColour()
    {
        // Two pixels below the edge, to stay clear of blending at the border.
        const QImage image = WidgetTest::Render(*picture);
        return image.pixelColor(image.width() / 2, 2);
    }

    QTemporaryDir dir;
    std::unique_ptr<AlarmPicShowView> view;
    FlexibleImage* picture = nullptr;
    QScrollArea* area = nullptr;
    LoadingWidget* loading = nullptr;
    QWidget* page = nullptr;
    QList<QYkWidget::IButton*> buttons;
};

TEST_F(AlarmPicShowViewTest, ZoomLevelsByButtonsAndWheel)
{
    Show();
    view->SetPicPath(PicPath());
    const QSize base = page->size();
    // With an empty page every size below would be zero and the comparisons would prove nothing.
    ASSERT_GT(base.height(), 0);
    EXPECT_EQ(picture->size(), base);
    EXPECT_EQ(area->size(), base);

    // A press of the button adds three levels. The last 24 is there twice because it is the top
    // level, where another press changes nothing.
    for (int level : {3, 6, 9, 12, 15, 18, 21, 24, 24}) {
        Press(kEnlarge);
        EXPECT_EQ(picture->size(), Zoomed(base, level)) << level;
    }
    EXPECT_EQ(picture->size(), QSize(int(base.width() * 3.4), int(base.height() * 3.4)));
    Wheel(120);
    EXPECT_EQ(picture->size(), Zoomed(base, 24)) << "wheel forward at the top";
    // The middle of the picture stays in view.
    EXPECT_EQ(area->horizontalScrollBar()->value(), (Zoomed(base, 24).width() - base.width()) / 2);

    for (int level : {21, 18, 15, 12, 9, 6, 3, 0}) {
        Press(kShrink);
        EXPECT_EQ(picture->size(), Zoomed(base, level)) << level;
    }
    Wheel(-120);
    EXPECT_EQ(picture->size(), base) << "wheel backward at the bottom";
    // A notch moves one level, a button press three. Two notches therefore reach level 2, from
    // which shrinking by three has to stop at 0.
    Wheel(120);
    Wheel(120);
    EXPECT_EQ(picture->size(), Zoomed(base, 2));
    Press(kShrink);
    EXPECT_EQ(picture->size(), base) << "shrink from 2 floors at 0";
}

TEST_F(AlarmPicShowViewTest, QuarterTurnsAndTheNextPicture)
{
    Show();
    view->SetPicPath(PicPath());
    const QSize base = page->size();
    const double ratio = double(base.width()) / base.height();
    // A turned picture keeps the page height and gets the inverse ratio: a page of 600 x 300 has
    // ratio 2 and gives 150 x 300.
    const QSize sideways(int(base.height() / ratio), base.height());
    // Upright, the top middle lies on the border between the halves, so either colour will do.
    // This only proves that the picture is drawn.
    ASSERT_TRUE(WidgetTest::Near(TopColour(), kLeftColour, 8) || WidgetTest::Near(TopColour(), kRightColour, 8));

    // Zoomed first, so that the size after the turn shows that turning goes back to level 0.
    Press(kEnlarge);
    Press(kRotate);
    EXPECT_EQ(picture->size(), sideways) << "sideways at level 0";
    EXPECT_EQ(area->size(), sideways);
    EXPECT_TRUE(WidgetTest::Near(TopColour(), kLeftColour, 8)) << "turned clockwise";
    Press(kEnlarge);
    EXPECT_EQ(picture->size(), Zoomed(sideways, 3)) << "zooming sideways grows the sideways base";

    Press(kRotate);
    // The previous step left the picture at level 3, so this size also shows the zoom reset on the
    // second turn.
    EXPECT_EQ(picture->size(), base) << "upside down at the page size";
    EXPECT_EQ(area->size(), base);

    // Leaves the viewer both sideways and zoomed, so that loading the next picture has two things
    // to reset.
    Press(kRotate);
    Press(kEnlarge);
    view->SetPicPath(PicPath());
    EXPECT_EQ(picture->size(), base) << "the next picture comes unzoomed";
    EXPECT_EQ(area->size(), base);
    // The size at level 0 alone would not show a leftover turn in the zoom base, so one more step
    // checks that the page base is used.
    Press(kEnlarge);
    EXPECT_EQ(picture->size(), Zoomed(base, 3)) << "and upright: zoom uses the page base";
}

TEST_F(AlarmPicShowViewTest, DraggingPansThePicture)
{
    Show();
    view->SetPicPath(PicPath());
    // Two presses give level 6, a picture 1.6 times the page, so both scroll bars have room to
    // move.
    Press(kEnlarge);
    Press(kEnlarge);
    QScrollBar* horizontal = area->horizontalScrollBar();
    QScrollBar* vertical = area->verticalScrollBar();
    const int x = horizontal->value();
    const int y = vertical->value();
    // The bars start in the middle. They need more room than the drag uses, or they would stop at
    // the end and hide a wrong distance.
    ASSERT_GT(x, 20);
    ASSERT_GT(y, 10);
    MouseEvents::Press(*picture, QPoint(100, 100));
    MouseEvents::Move(*picture, QPoint(80, 110));
    // The picture follows the pointer: 20 pixels to the left raise the horizontal value by 20, and
    // 10 down lower the vertical one by 10.
    EXPECT_EQ(horizontal->value(), x + 20);
    EXPECT_EQ(vertical->value(), y - 10);
    MouseEvents::Release(*picture, QPoint(80, 110));
}

TEST_F(AlarmPicShowViewTest, FetchPagesAndButtons)
{
    Show();
    // While a picture is being fetched, the loading page replaces the picture and all seven
    // buttons are locked.
    view->StartGet();
    for (int b = 0; b < kButtonCount; ++b)
        EXPECT_FALSE(buttons[b]->isEnabled()) << b;
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FALSE(area->isVisible());

    // After a failure the buttons work again, so the user can go on to another picture, but
    // neither the loading page nor the picture is shown.
    view->StopGet(false);
    for (int b = 0; b < kButtonCount; ++b)
        EXPECT_TRUE(buttons[b]->isEnabled()) << b;
    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(area->isVisible()) << "the empty failure page";
    QList<TextHintWidget*> shownHints;
    for (auto* hint : view->findChildren<TextHintWidget*>()) {
        if (hint->isVisible())
            shownHints << hint;
    }
    ASSERT_EQ(shownHints.size(), 1) << "获取失败";
    // Centres are whole pixels, so a hint of odd size in an even window may be off by one in each
    // direction.
    EXPECT_LE((shownHints[0]->geometry().center() - view->rect().center()).manhattanLength(), 2);

    // A second round, to show that a success after a failure brings the picture page back.
    view->StartGet();
    view->StopGet(true);
    EXPECT_TRUE(area->isVisible());
}

TEST_F(AlarmPicShowViewTest, EachHintShowsAloneInTheMiddle)
{
    Show();
    const QList<TextHintWidget*> hints = view->findChildren<TextHintWidget*>();
    const std::function<void()> calls[] = {[&] { view->ShowNoMoreHint(); }, [&] { view->ShowSaveHint(true); },
                                           [&] { view->ShowSaveHint(false); }};
    QSet<TextHintWidget*> shown;
    for (const auto& call : calls) {
        // Hides what the previous call left on screen, so that the one visible hint belongs to
        // this call.
        for (auto* hint : hints)
            hint->HideHint();
        call();
        QList<TextHintWidget*> visible;
        for (auto* hint : hints) {
            if (hint->isVisible())
                visible << hint;
        }
        ASSERT_EQ(visible.size(), 1);
        EXPECT_LE((visible[0]->geometry().center() - view->rect().center()).manhattanLength(), 2);
        shown.insert(visible[0]);
    }
    // Being a set, it would hold fewer than three entries if two calls shared a hint widget.
    EXPECT_EQ(shown.size(), 3) << "a hint of its own for each";
}

TEST_F(AlarmPicShowViewTest, ButtonsAskTheCallerAndDeleteShowsOnRequest)
{
    Show();
    // The delete button stays hidden until the caller asks for it.
    EXPECT_FALSE(buttons[kDelete]->isVisible());
    view->ShowDelBtn(true);
    EXPECT_TRUE(buttons[kDelete]->isVisible());
    view->ShowDelBtn(false);
    EXPECT_FALSE(buttons[kDelete]->isVisible());
    // Shown again, because the button is pressed below.
    view->ShowDelBtn(true);

    CustomWidgetTest::SignalLog log;
    log.Watch(view.get(), {"closed()"});
    for (Button b : {kPrevious, kNext, kSave, kDelete})
        Press(b);
    // The names are compared in order, so this also checks that each button sends its own signal
    // and nothing besides.
    EXPECT_EQ(log.names, (QStringList{"sigShowPrePic", "sigShowNextPic", "sigDownloadPic", "sigDelPic"}));

    view->SetPreEnabled(false);
    Press(kPrevious);
    // The count stays at the four signals of the presses above.
    EXPECT_EQ(log.names.size(), 4) << "a disabled previous button asks nothing";

    // Emptied so that closing is checked by itself: it has to send one signal and hide the window.
    log.names.clear();
    view->close();
    EXPECT_EQ(log.names, QStringList{"sigAlarmPicViewclosed"});
    EXPECT_FALSE(view->isVisible());
}

TEST_F(AlarmPicShowViewTest, UnreadableFileShowsAnEmptyPicture)
{
    Show();
    view->SetPicPath(PicPath());
    // A readable picture comes first. Empty results below then mean that the old picture was
    // removed, not that nothing was ever drawn.
    ASSERT_FALSE(WidgetTest::OpaqueBounds(WidgetTest::Render(*picture)).isNull());
    QFile bad(dir.filePath("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file begins with the bytes of a JPEG but holds no picture, so it can be opened and fails
    // only when decoded.
    bad.write("\xff\xd8\xff\xe0 not a picture");
    bad.close();
    // The second path names a file that was never written, so failing to open is covered as well
    // as failing to decode.
    for (const QString& path : {bad.fileName(), dir.filePath("missing.jpg")}) {
        view->SetPicPath(path);
        EXPECT_TRUE(WidgetTest::OpaqueBounds(WidgetTest::Render(*picture), 1).isNull()) << path.toStdString();
        // The empty picture still fills the page, so the layout does not collapse after a bad
        // file.
        EXPECT_EQ(picture->size(), page->size());
    }
}

TEST_F(AlarmPicShowViewTest, PictureSetBeforeShowTakesTheLaidOutPage)
{
    // No layout has taken place yet, so a size worked out now would be out of date once the window
    // is shown.
    view->SetPicPath(PicPath());
    Show();
    const QSize base = page->size();
    ASSERT_GT(base.height(), 0);
    EXPECT_EQ(picture->size(), base);
    // The turn has to start from the laid-out page too. A base kept from before the show would
    // give a different sideways size here.
    Press(kRotate);
    const double ratio = double(base.width()) / base.height();
    EXPECT_EQ(picture->size(), QSize(int(base.height() / ratio), base.height()));
}

TEST_F(AlarmPicShowViewTest, HeaderTextsArePlain)
{
    // Holds both a tag and an entity. Read as rich text it would show only front&door, which is
    // much narrower than the markup itself.
    const QString markup = QStringLiteral("<b>front&amp;door</b>");
    view->SetInfoText(QStringLiteral("2026-03-01"), markup);
    Show();
    QYkWidget::Text* second = nullptr;
    // The label is recognised by its unchanged text, which alone does not tell how it is drawn;
    // the width check below does.
    for (auto* text : view->findChildren<QYkWidget::Text*>()) {
        if (text->GetText() == markup)
            second = text;
    }
    ASSERT_NE(second, nullptr);
    // The expected width is only right if it is measured in the font of the label: the second
    // family in the list at 16 pixels.
    QFont font(QYkWidget::FontFamilies().value(1));
    font.setPixelSize(16);
    // Every character of the markup takes room: nothing was read as a tag or an entity.
    const int plainWidth = CustomWidgetTest::TextBounds(font, markup, Qt::AlignCenter).width();
    // (Centring may round the measured box by a pixel.)
    EXPECT_TRUE(WidgetTest::WaitFor([&] { return std::abs(second->width() - plainWidth) <= 1; }))
        << second->width() << " " << plainWidth;
}

}  // namespace
