#pragma once

#include "widgets/ImageFrames.h"

#include <QPushButton>
#include <QVector>

#include <array>

class QPropertyAnimation;

namespace QYkWidget {

// An image button drawn from strips of four frames (normal, entered, pressed, disabled) that
// cross-fade by opacity. It offers a hover hint after 300 ms and repeats sigPressed every 200 ms
// while held. GUI thread only.
class IButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(double normalOpacity READ normalOpacity WRITE setNormalOpacity NOTIFY normalOpacityChanged)
    Q_PROPERTY(double enteredOpacity READ enteredOpacity WRITE setEnteredOpacity NOTIFY enteredOpacityChanged)
    Q_PROPERTY(double pressedOpacity READ pressedOpacity WRITE setPressedOpacity NOTIFY pressedOpacityChanged)
    Q_PROPERTY(double disableOpacity READ disableOpacity WRITE setDisableOpacity NOTIFY disableOpacityChanged)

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

    double normalOpacity() const { return m_opacity[0]; }
    void setNormalOpacity(double value);
    double enteredOpacity() const { return m_opacity[1]; }
    void setEnteredOpacity(double value);
    double pressedOpacity() const { return m_opacity[2]; }
    void setPressedOpacity(double value);
    double disableOpacity() const { return m_opacity[3]; }
    void setDisableOpacity(double value);

signals:
    // true once the pointer rested 300 ms on the enabled button; false when it leaves or the
    // button is released while the hint shows.
    void sigShowHint(bool isShow);
    void doubleClick();
    // 200 ms after a press and every 200 ms while the button is held.
    void sigPressed();
    void normalOpacityChanged();
    void enteredOpacityChanged();
    void pressedOpacityChanged();
    void disableOpacityChanged();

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
    std::array<double, 4> m_opacity{{1.0, 0.0, 0.0, 0.0}};
    std::array<QPropertyAnimation*, 4> m_opacityAnimations{};
};

}  // namespace QYkWidget
