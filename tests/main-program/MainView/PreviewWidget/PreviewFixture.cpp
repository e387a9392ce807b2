/*
 * Opens a preview window for a test, feeds it frames of one colour and judges its labels by
 * comparing pixels with a reference label. Open has to come first, because StartVideo, Tag and
 * NameLabel use the window it creates. TearDown destroys that window again.
 */
#include "PreviewFixture.h"

#include "PreviewWidget.h"
#include "TextHintWidget.h"
#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace PreviewTest {

QByteArray SolidFrame(int width, int height, int y, int u, int v)
{
    // Each chroma plane has a quarter of the luma's size: 64 x 48 gives 3072 + 2 * 768 = 4608
    // bytes. Sides should be even, as halves round down.
    const int luma = width * height;
    const int chroma = (width / 2) * (height / 2);
    QByteArray frame(luma + 2 * chroma, char(y));
    std::fill(frame.begin() + luma, frame.begin() + luma + chroma, char(u));
    std::fill(frame.begin() + luma + chroma, frame.end(), char(v));
    return frame;
}

void RunUntil(const QElapsedTimer& clock, qint64 ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    QSignalSpy fired(&timer, &QTimer::timeout);
    // A time already past becomes 0.
    timer.start(int(std::max<qint64>(0, ms - clock.elapsed())));
    ASSERT_TRUE(fired.wait(int(ms) + 5000));
}

QImage SettledRender(QWidget& widget)
{
    WidgetTest::Render(widget);
    return WidgetTest::Render(widget);
}

bool LabelShows(TextHintWidget& label, const QString& text, const QColor& color)
{
    // Equality covers size as well as pixels.
    TextHintWidget reference(text, 14, nullptr);
    reference.SetBackgroundColor("#000000");
    reference.SetOpacity(0.5);
    reference.SetRadius(11);
    reference.SetTextColor(color);
    return SettledRender(label) == SettledRender(reference);
}

void PreviewFixture::TearDown()
{
    // The window goes before the base class cleans up.
    window.reset();
    SettingsFixture::TearDown();
}

void PreviewFixture::Open(int width, int height, int language)
{
    // Set first, so the window's constructor already finds it.
    SetLanguage(language);
    window = std::make_unique<PreviewWidget>();
    window->resize(width, height);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void PreviewFixture::StartVideo(int frameWidth, int frameHeight)
{
    window->ShowConnecting();
    window->SetDisplay(SolidFrame(frameWidth, frameHeight, 81, 90, 240), frameWidth, frameHeight);
}

TextHintWidget& PreviewFixture::Tag() const
{
    auto* tag = window->findChild<TextHintWidget*>("onlineTag");
    EXPECT_TRUE(tag);
    return *tag;
}

TextHintWidget& PreviewFixture::NameLabel() const
{
    auto* label = window->findChild<TextHintWidget*>("nameLabel");
    EXPECT_TRUE(label);
    return *label;
}

}  // namespace PreviewTest
