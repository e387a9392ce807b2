#pragma once
// The device rows of one group of the device tree: one 34-px row per device, painted by the
// widget itself, with the row under the mouse, the selected device, the found row and the
// device menu (armed by a right press, opened by the window press that follows). GUI thread
// only.
#include "DevListSystem.h"
#include "login/LoginHelper.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class DevMenu;

// The found-row highlight, shared by every rows widget of the program: each one highlights
// its own row g_foundDevRow while g_foundDevRowOn is set.
extern int g_foundDevRow;
extern bool g_foundDevRowOn;

class ItemWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList rows READ Rows)

public:
    using DeviceStat = YK::Protocol::Device::LoginHelper::DeviceStat;
    using Info = YK::Protocol::Device::Info;

    static constexpr int kRowHeight = 34;

    // GUI thread. Where the rows learn whether a preview window shows a device and whether
    // the memory-card playback page is up; both false when unset.
    static void SetPlayStateSource(std::function<bool(int devId)> previewed, std::function<bool()> cardPlayback);

    ItemWidget(int groupIndex, QWidget* parent);
    ~ItemWidget() override;

    // The rows' own data, read by their owner and by tests.
    void SetDevices(const QList<Info>& devList, const QMap<int, DeviceStat>& stateMap);
    const QList<Info>& Devices() const { return m_devList; }
    int SelectedDevId() const { return m_selectedDevId; }
    // What each row shows: its text, a tab, then "online" or "offline" as its colour says.
    QStringList Rows() const;
    DevMenu* Menu() const { return m_menu; }

signals:
    void sigShowMenu(int x, int y);
    void sigDelDev(YK::Protocol::Device::Info& devInfo);
    void sigMoveGroup(YK::Protocol::Device::Info& devInfo);
    void sigStartPlay(YK::Protocol::Device::Info& devInfo);
    void sigStopPlay(YK::Protocol::Device::Info& devInfo);
    void sigDevDetail(YK::Protocol::Device::Info& devInfo);
    void sigCloudRecord(YK::Protocol::Device::Info& devInfo);
    void sigAlarmMessage(YK::Protocol::Device::Info& devInfo);
    void sigPressNotMenu();
    void sigPressed();

public slots:
    void UpdateDevListInfo(QList<DevListSystem::Group>& list);
    void UpdateDevState(int devId, YK::Protocol::Device::LoginHelper::DeviceStat& state);
    void ShowMenu(int x, int y);
    void setSelectDevId(int selectDevId);
    void findDev(int selectDevId);
    void SetDevName(int selectDevId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool IsEmpty() const { return height() <= 30; }
    bool IsOnline(int devId) const;
    // The device on the row, none below the last row.
    std::optional<Info> DeviceAt(int row) const;
    // Emits signal with the device of the menu's row; a row gone since the right press does nothing.
    void EmitForMenuRow(void (ItemWidget::*signal)(Info&));
    void OpenArmedMenu();

    QColor m_background{QStringLiteral("#ffffff")};
    QMap<int, DeviceStat> m_stateMap;
    QList<Info> m_devList;
    int m_groupIndex;
    int m_fontPixelSize = 14;
    int m_hoverRow = 0;
    int m_lastHoverRow = 0;
    int m_menuRow = 0;
    bool m_hovered = false;
    int m_selectedDevId = 0;
    int m_nameChangeDevId = 0;
    QColor m_onlineColor{QStringLiteral("#666666")};
    QColor m_selectedColor{QStringLiteral("#0080FF")};
    QColor m_offlineColor{QStringLiteral("#CCCCCC")};
    DevMenu* m_menu = nullptr;
    QWidget* m_parent;
    bool m_menuSuppressed = false;
    std::optional<QPoint> m_armedAt;  // in the menu's parent
};
