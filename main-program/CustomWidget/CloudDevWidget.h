#pragma once

#include "deviceinfo/DeviceInfo.h"
#include "widgets/Widget.h"

class CloudItemWidget;
class ScrollArea;

namespace Device = YK::Protocol::Device;

// The cloud service page's device column: a scroll area over the painted device rows. GUI
// thread only.
class CloudDevWidget : public QYkWidget::Widget
{
    Q_OBJECT
    Q_PROPERTY(int scrollAreaHeight READ scrollAreaHeight WRITE setScrollAreaHeight NOTIFY scrollAreaHeightChanged)

public:
    explicit CloudDevWidget(QWidget* parent = nullptr);

    int scrollAreaHeight() const { return m_scrollAreaHeight; }
    void setScrollAreaHeight(int height);

    // Replaces the rows; nothing is selected afterwards.
    void SetDevList(const Device::List& list);
    // While set, double clicks choose no device.
    void SetClickDisabled(bool disabled);
    // Shows or drops the selection frame; the rows stay.
    void SetSelectState(bool selected);

    CloudItemWidget* Rows() const { return m_item; }

signals:
    void scrollAreaHeightChanged();
    void sigScrollBarShow(bool shown);
    void sigShowDateList(Device::Info& info);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ScrollArea* m_scrollArea = nullptr;
    QYkWidget::Widget* m_panel = nullptr;
    CloudItemWidget* m_item = nullptr;
    int m_scrollAreaHeight = 0;
};
