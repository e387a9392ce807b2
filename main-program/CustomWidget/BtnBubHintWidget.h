#pragma once

#include <QString>
#include <QWidget>

// The blue speech bubble a page shows beside a toolbar button: white text and a small tail below
// (side nonzero) or above (side 0) the body. It deletes itself when closed. GUI thread only.
class BtnBubHintWidget : public QWidget
{
    Q_OBJECT

public:
    // Starts hidden, (text length x 12 + 20) x 30.
    BtnBubHintWidget(char side, const QString& text, QWidget* parent = nullptr);

    void SetText(QString text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FitToText();

    QString m_text;
    int m_radius = 4;
    char m_tailAtBottom;
};
