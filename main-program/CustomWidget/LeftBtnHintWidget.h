#pragma once

#include <QWidget>

// The tooltip bubble of a button of the left bar or the settings page: a white panel with a soft
// shadow and a dark-grey line of text. Mouse events pass through it; the owner moves, shows and
// closes it, and closing deletes it. GUI thread only.
class LeftBtnHintWidget : public QWidget
{
    Q_OBJECT

public:
    LeftBtnHintWidget(QString text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    const int m_shadowWidth = 6;
    const int m_radius = 4;
};
