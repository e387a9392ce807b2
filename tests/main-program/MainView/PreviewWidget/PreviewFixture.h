#pragma once
// Helpers of the preview window tests: a shown window with a fresh settings store, solid I420
// frames and the texts the window's labels show.
#include "CustomWidgetFixture.h"

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include <memory>

class PreviewWidget;
class TextHintWidget;

namespace PreviewTest {

// An I420 picture of one colour.
QByteArray SolidFrame(int width, int height, int y, int u, int v);

// Runs the event loop until ms have passed on the clock; for holds and delays that are the
// behaviour under test.
void RunUntil(const QElapsedTimer& clock, qint64 ms);

// The widget rendered once its size has settled (toasts and labels fit themselves while painting).
QImage SettledRender(QWidget& widget);

// Whether the label paints exactly as a name label or online tag with this text in this colour.
bool LabelShows(TextHintWidget& label, const QString& text, const QColor& color);

// A preview window of the given size shown as a top-level window, with the settings store
// (and its language) fresh for each test.
class PreviewFixture : public CustomWidgetTest::SettingsFixture
{
protected:
    void TearDown() override;

    // Builds and shows the window; language < 0 leaves the key out of the store.
    void Open(int width, int height, int language = -1);
    // Shows connecting, then gives the window one frame.
    void StartVideo(int frameWidth = 64, int frameHeight = 48);

    TextHintWidget& Tag() const;
    TextHintWidget& NameLabel() const;

    std::unique_ptr<PreviewWidget> window;
};

}  // namespace PreviewTest
