#pragma once

#include <QWidget>

// The 32 x 80 vertical volume slider a player shows above its volume button. The user's changes
// reach the owner only through sigVolumeChange; mouse events never reach the parent. GUI thread only.
class VolumeWidget : public QWidget
{
    Q_OBJECT

public:
    // Hidden, at volume 50.
    explicit VolumeWidget(QWidget* parent = nullptr);

    // The owner's own change: stores (0..100) and repaints, emits nothing.
    void SetVolume(int volume);
    // The level the slider shows, 0..100.
    int Volume() const { return m_volume; }

signals:
    void sigVolumeChange(int volume);
    void sigHide();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_volume = 50;
    int m_lastReported = 0;
    int m_radius = 4;
    bool m_pressed = false;
};
