#pragma once

#include "widgets/FadingFrames.h"
#include "widgets/ImageFrames.h"

#include <QPushButton>
#include <QVector>

namespace QYkWidget {

// An image button drawn from strips of four frames (normal, entered, pressed, disabled) that
// cross-fade by opacity. It offers a hover hint after 300 ms and repeats sigPressed every 200 ms
// while held. GUI thread only.
class IButton : public QPushButton, public FadingFrames
{
    Q_OBJECT

public:
    explicit IButton(const QString& image, QWidget* parent = nullptr);
    explicit IButton(const QStringList& images, QWidget* parent = nullptr);

    // Appends the strip in the file; the first image becomes the current one.
    void AddImage(const QString& path);
    void AddPixmap(const QPixmap& strip);
    // Shows image i and fixes the button to its frame size; an index out of range is ignored.
    void SetImageIndex(int i);
    int GetImageIndex() const { return m_current; }
    void SetDisabled(bool disabled, bool animate);

signals:
    // true once the pointer rested 300 ms on the enabled button; false when it leaves or the
    // button is released while the hint shows.
    void sigShowHint(bool isShow);
    void doubleClick();
    // 200 ms after a press and every 200 ms while the button is held.
    void sigPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit IButton(QWidget* parent);
    void UpdateOpacities(bool animate);
    void HideHint();
    void StopTimer(int& id);

    QVector<ImageFrames> m_images;
    int m_current = 0;
    int m_hintTimer = 0;
    int m_pressTimer = 0;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_hintShown = false;
};

}  // namespace QYkWidget
