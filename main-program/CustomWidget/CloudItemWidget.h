#pragma once

#include "deviceinfo/DeviceInfo.h"

#include <QPixmap>
#include <QWidget>

namespace Device = YK::Protocol::Device;

// The painted device rows of the cloud device column, 70 px each; a double click reports the
// row's device once. GUI thread only.
class CloudItemWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CloudItemWidget(QWidget* parent = nullptr);

    // Replaces the rows and clears selection and hover.
    void SetDevList(const Device::List& list);
    void SetClickDisabled(bool disabled) { m_clickDisabled = disabled; }
    void SetSelected(bool selected) { m_selected = selected; }

    bool IsSelected() const { return m_selected; }
    int SelectedRow() const { return m_selectedRow; }
    int FrameWidth() const { return m_frameWidth; }
    const QVector<Device::Info>& Devices() const { return m_devices; }

public slots:
    void ScrollBarShow(bool shown);

signals:
    void sigShowDateList(Device::Info& info);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void DrawRow(QPainter& painter, int row, const Device::Info& info) const;

    int m_hoverRow = 0;
    int m_lastHoverRow = 0;
    bool m_hovering = false;
    int m_selectedRow = 0;
    int m_lastEmittedRow = 100000;
    bool m_selected = false;
    int m_frameWidth = 185;
    QVector<Device::Info> m_devices;
    bool m_clickDisabled = false;
    QPixmap m_icon;
};
