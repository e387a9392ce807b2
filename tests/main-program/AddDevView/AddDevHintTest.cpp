// The notice bubble under a real X server: its size rule against Qt's own text measure, the
// restartable hide timer, delete-on-close and the painted box.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "AddDevHint.h"
#include "widgets/FontFamilies.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>

using namespace CustomWidgetTest;

namespace {

const char* const kIcon16 = ":/UI/AddDev/add-device_btn_tick.png";

class AddDevHintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(500, 300);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    // The bubble is a child of the page: the page deletes it.
    QWidget parent;
};

// The width Qt gives the text in the bubble's label font.
int TextWidth(const QString& text)
{
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setPixelSize(14);
    return TextBounds(font, text, Qt::AlignCenter).width();
}

QYkWidget::Image* Icon(AddDevHint& hint)
{
    return hint.findChild<QYkWidget::Image*>();
}

}  // namespace

TEST_F(AddDevHintTest, IconWidthPlusTextWidthPlus32ByIconHeightPlus16)
{
    auto* hint = new AddDevHint(&parent);
    EXPECT_TRUE(hint->isHidden());
    hint->SetHint(kIcon16, "设备已存在!");
    EXPECT_EQ(Icon(*hint)->size(), QSize(16, 16));
    // The label reports a 100 px text.
    emit hint->findChild<QYkWidget::Text*>()->sigShowSize(QSize(100, 19));
    EXPECT_EQ(hint->size(), QSize(148, 32));
    EXPECT_EQ(hint->minimumSize(), hint->maximumSize());
}

TEST_F(AddDevHintTest, FitsTheTextAsQtMeasuresIt)
{
    const QString text = "已添加至设备列表!";
    auto* hint = new AddDevHint(&parent);
    hint->SetHint(kIcon16, text);
    hint->ShowHint();
    auto* label = hint->findChild<QYkWidget::Text*>();
    // The label centres its text in its own width, so an odd width may add one pixel.
    const int textWidth = TextWidth(text);
    ASSERT_TRUE(WidgetTest::WaitFor([&] {
        return std::abs(label->width() - textWidth) <= 1 && hint->size() == QSize(16 + label->width() + 32, 32);
    })) << label->width() << " " << textWidth << " " << hint->width() << "x" << hint->height();
    // 14 px of box on both sides of icon, gap and text.
    EXPECT_EQ(Icon(*hint)->geometry(), QRect(14, 8, 16, 16));
    EXPECT_EQ(label->x(), 14 + 16 + 4);
}

TEST_F(AddDevHintTest, MissingIconIsEmptyAndTheBubbleIsTextPlus32By16)
{
    const QString text = "设备已存在!";
    auto* hint = new AddDevHint(&parent);
    hint->SetHint(":/UI/AddDev/no-such-picture.png", text);
    EXPECT_EQ(Icon(*hint)->size(), QSize(0, 0));
    auto* label = hint->findChild<QYkWidget::Text*>();
    // Before the label has laid out its text, its current width counts.
    EXPECT_EQ(hint->size(), QSize(label->width() + 32, 16));
    hint->ShowHint();
    const int textWidth = TextWidth(text);
    EXPECT_TRUE(WidgetTest::WaitFor([&] {
        return std::abs(label->width() - textWidth) <= 1 && hint->size() == QSize(label->width() + 32, 16);
    })) << hint->width() << "x" << hint->height();
}

TEST_F(AddDevHintTest, SetTextKeepsTheIconAndRefitsTheBubble)
{
    auto* hint = new AddDevHint(&parent);
    hint->SetHint(kIcon16, "设备已存在!");
    hint->ShowHint();
    const QString text = "已添加至设备列表!";
    hint->SetText(text);
    EXPECT_EQ(Icon(*hint)->size(), QSize(16, 16));
    auto* label = hint->findChild<QYkWidget::Text*>();
    const int textWidth = TextWidth(text);
    EXPECT_TRUE(WidgetTest::WaitFor([&] {
        return std::abs(label->width() - textWidth) <= 1 && hint->size() == QSize(16 + label->width() + 32, 32);
    })) << hint->width() << "x" << hint->height();
}

TEST_F(AddDevHintTest, SecondShowKeepsTheBubbleUntilTheSecondDurationEnds)
{
    auto* hint = new AddDevHint(&parent);
    hint->SetHint(kIcon16, "设备已存在!");
    QElapsedTimer clock;
    qint64 secondShow = -1;
    bool shownAfterFirstDuration = false;
    hint->ShowHint();
    clock.start();
    QTimer::singleShot(800, hint, [&] {
        secondShow = clock.elapsed();
        hint->ShowHint();
    });
    // Past the end of the first duration, even for a late coarse timer.
    QTimer::singleShot(1300, hint, [&] { shownAfterFirstDuration = hint->isVisible(); });
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return secondShow >= 0 && hint->isHidden(); }, 5000));
    const qint64 hiddenAt = clock.elapsed();
    EXPECT_TRUE(shownAfterFirstDuration);
    ASSERT_GE(secondShow, 750);
    // Coarse timers may fire up to 5 % early.
    EXPECT_GE(hiddenAt - secondShow, 950);
    EXPECT_GE(hiddenAt, 1700);
}

TEST_F(AddDevHintTest, SetDurationAppliesToTheNextShow)
{
    auto* hint = new AddDevHint(&parent);
    hint->SetHint(kIcon16, "设备已存在!");
    hint->SetDuration(1500);
    auto* witness = new AddDevHint(&parent);
    witness->SetHint(kIcon16, "已添加");
    hint->ShowHint();
    witness->ShowHint();
    QElapsedTimer clock;
    clock.start();
    // The witness keeps the default second; the other one is still shown when it goes.
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return witness->isHidden(); }, 5000));
    EXPECT_TRUE(hint->isVisible());
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return hint->isHidden(); }, 5000));
    EXPECT_GE(clock.elapsed(), 1400);
}

TEST_F(AddDevHintTest, HidingKeepsItAndClosingDeletesIt)
{
    QPointer<AddDevHint> hint = new AddDevHint(&parent);
    hint->SetHint(kIcon16, "设备已存在!");
    hint->ShowHint();
    hint->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(hint.isNull());
    EXPECT_EQ(hint->parentWidget(), &parent);
    hint->ShowHint();
    hint->close();
    EXPECT_TRUE(WidgetTest::WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return hint.isNull();
    }));
}

TEST_F(AddDevHintTest, GrabShowsTransparentCornersAndTheBoxColour)
{
    // A page of its own colour, to see it through the corners.
    const QColor page("#30a050");
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, page);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    auto* hint = new AddDevHint(&parent);
    hint->SetHint(kIcon16, "设备已存在!");
    hint->ShowHint();
    hint->move(40, 30);
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return hint->height() == 32 && hint->width() > 60; }));

    // Drawn over transparency: no alpha outside the radius-8 corners, black at alpha 0xaf inside,
    // no outline along the edges.
    const QImage own = WidgetTest::Render(*hint);
    const QColor box("#af000000");
    for (const QPoint corner : {QPoint(0, 0), QPoint(own.width() - 1, 0), QPoint(0, own.height() - 1),
                                QPoint(own.width() - 1, own.height() - 1)})
        EXPECT_EQ(own.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(own.width() / 2, 3), QPoint(own.width() / 2, 0), QPoint(0, own.height() / 2)})
        EXPECT_TRUE(WidgetTest::Near(own.pixelColor(inside), box, 2)) << own.pixelColor(inside).name(QColor::HexArgb).toStdString();

    // On the page: the page at the corners, the box blended over it in the middle.
    const QImage onPage = parent.grab(hint->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(onPage.pixelColor(0, 0), page);
    const double a = 0xaf / 255.0;
    const QColor blended(qRound(page.red() * (1 - a)), qRound(page.green() * (1 - a)), qRound(page.blue() * (1 - a)));
    EXPECT_TRUE(WidgetTest::Near(onPage.pixelColor(onPage.width() / 2, 3), blended, 2))
        << onPage.pixelColor(onPage.width() / 2, 3).name().toStdString();

    hint->SetBackgroundColor(QColor("#ff204080"));
    const QImage recoloured = WidgetTest::Render(*hint);
    EXPECT_TRUE(WidgetTest::Near(recoloured.pixelColor(recoloured.width() / 2, 3), QColor("#204080"), 2));
}
