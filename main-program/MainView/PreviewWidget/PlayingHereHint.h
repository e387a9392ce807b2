#pragma once

#include <QWidget>

// The toast that tells the user that the device they opened again already plays in this window.
// Hidden until the caller shows it; it closes and deletes itself 2000 ms after construction.
// GUI thread only.
class PlayingHereHint : public QWidget
{
    Q_OBJECT

public:
    PlayingHereHint(int width, int height, int fontSize, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
