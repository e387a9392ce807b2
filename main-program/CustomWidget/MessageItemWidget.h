#pragma once

#include "SqlSystem.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

// Paints every row of the message list itself (type icon, type text coloured by the read mark,
// device name, alarm time) and reports a press on a row. One widget as tall as all its rows, of
// which only the draw rect (the part scrolled into view) is copied to the screen. GUI thread only.
class MessageItemWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 70;
    static constexpr int kWidth = 189;
    // The frames' widths when all rows fit and when the scroll bar takes room.
    static constexpr int kRowWidthFit = 185;
    static constexpr int kRowWidthScrolled = 178;
    static constexpr int kDefaultVisibleHeight = 580;

    MessageItemWidget();

    void SetMessageList(const QList<SqlSystem::Message>& list);
    SqlSystem::Message CurrentMessage() const { return m_currentMessage; }
    void SetCurrentMessage(const SqlSystem::Message& message);
    void SetSelectionShown(bool shown);
    void SetRowWidth(int width);
    void SetScrollValue(int value) { m_scrollValue = value; }

public slots:
    void DrawRectChange(int x, int y);
    void DrawRectChange(int x, int y, int h);
    void SetDrawH(int drawH);
    // The list's scroll bar appeared; the rows need nothing more.
    void ScrollBarShow() {}

signals:
    void sigShowAlarmPic(int num);
    // Declared for the read mark, which the list forwards; the painter never emits it.
    void sigChangeCheckState(QString time, bool isCheck, int deviceID);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The device's nickname, else "ID:<id>", for every device among the rows.
    QMap<int, QString> DeviceTexts(const QList<SqlSystem::Message>& rows) const;
    void PaintRow(QPainter& painter, int row, const SqlSystem::Message& message, const QString& deviceText,
                  bool last) const;
    void PaintFrame(QPainter& painter, int top) const;

    QMap<int, QPixmap> m_icons;
    QMap<int, QString> m_texts;
    int m_rowWidth = kRowWidthFit;
    bool m_hover = false;
    int m_hoveredRow = -1;
    int m_pressedRow = -1;
    bool m_selectionShown = false;
    bool m_suppressPress = false;
    int m_visibleHeight = kDefaultVisibleHeight;
    int m_scrollValue = 0;
    SqlSystem::Message m_currentMessage;
    SqlSystem::Message m_lastPressed;
    bool m_hasLastPressed = false;

    // Guards m_messages and m_drawRect between setting the rows and looking up a press. Never
    // held while g_devListLock is taken, nor while a signal is emitted.
    mutable QMutex m_lock;
    QList<SqlSystem::Message> m_messages;
    QRect m_drawRect;  // empty until the rows are first set
};
