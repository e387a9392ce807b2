/*
 * Keeps one tree group's state, its name, id, devices, their states and its expanded flag, and
 * shows the devices through an ItemWidget. Data comes in through the two Qt properties and the
 * public slots. Requests go out as signals, and those about a device carry a group id beside the
 * device, which the matching ItemWidget signals lack, so a receiver can tell the group. Both menus
 * of the tree, the group's and the rows', work from a position held in an optional point.
 */
#pragma once
// One group of the device tree: a 36-px header with the group's name and expand arrow, the
// group menu on a right press of the header, and the group's rows (ItemWidget) while
// expanded. Relays the rows' requests with the group id added. GUI thread only.
#include "DevListSystem.h"
#include "login/LoginHelper.h"
#include "widgets/Widget.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>

#include <optional>

class GroupMenu;
class ItemWidget;

namespace QYkWidget {
class CheckBox;
class HBLayout;
class Text;
}  // namespace QYkWidget

class GroupWidget : public QYkWidget::Widget {
    Q_OBJECT
    Q_PROPERTY(int listHeight READ listHeight WRITE setListHeight NOTIFY listHeightChanged)
    Q_PROPERTY(QList<YK::Protocol::Device::Info> devList READ devList WRITE setDevList NOTIFY devListChanged)

public:
    using DeviceStat = YK::Protocol::Device::LoginHelper::DeviceStat;
    using Info = YK::Protocol::Device::Info;

    static constexpr int kHeaderHeight = 36;
    static constexpr int kNameWidth = 120;

    GroupWidget(QString name, bool expand, int groupId, const QList<Info>& devList,
                const QMap<int, DeviceStat>& states, QWidget* parent);
    ~GroupWidget() override;

    int listHeight() const { return m_listHeight; }
    // Writer of the listHeight property, so the height can also be set by property name, for
    // example by a QPropertyAnimation.
    void setListHeight(int height);
    // Returns a list of its own; changing the result does not change the group. QList shares its
    // data until one side writes, so the copy is cheap.
    QList<Info> devList() const { return m_devList; }
    void setDevList(const QList<Info>& devList);

    // For the tree's owner and tests.
    QString Name() const { return m_name; }
    QString ShownName() const;
    bool NameShortened() const;
    bool IsExpanded() const;
    ItemWidget* Rows() const { return m_rows; }
    GroupMenu* Menu() const { return m_menu; }

signals:
    void listHeightChanged();
    void devListChanged();
    void sigShowMenu(int x, int y);
    // The list travels by non-const reference, which Qt cannot queue, so receivers need a direct
    // connection.
    void sigUpdateDevListInfo(QList<DevListSystem::Group>& list);
    void sigUpdateDevState(int devId, YK::Protocol::Device::LoginHelper::DeviceStat& state);
    void sigExpandChange(bool isExpand, int height);
    void sigListExpandChange(bool isExpand, int groupId);
    void sigSelectIDChange(int selectDevId);
    void sigFindDev(int groupNum, int devNum);
    void sigSetDevName(int selectDevId);
    void sigAddGroup();
    void sigSetGroup(QString groupName, int groupID, QList<YK::Protocol::Device::Info> devList);
    void sigDelGroup(int groupId);
    void sigRenameGroup(int groupId);
    void sigTopGroup(int groupId);
    void sigRefreshGroup();
    // Here and in the device signals below, devInfo is a reference. ItemWidget emits its
    // counterparts with a local copy, so a receiver must copy what it wants to keep after its slot
    // returns.
    void sigDelDev(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigMoveGroup(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigStartPlay(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigStopPlay(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigDevDetail(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigCloudRecord(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigAlarmMessage(YK::Protocol::Device::Info& devInfo, int groupId);
    void sigPressed();
    void sigPressNotMenu();

public slots:
    // Differs from the property writer setDevList() only in the case of its first letter; this one
    // is the slot and takes its list by value.
    void SetDevList(QList<YK::Protocol::Device::Info> devList);
    void ShowMenu(int x, int y);
    void RenameGroupName(int groupId, QString& groupName);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Fits the name into the header's 120 px, with "..." after a shortened one.
    void FitName();
    void OnExpandToggled();
    void OnFindDev(int groupNum, int devNum);
    void OpenArmedMenu();
    void RelayRows();

    int m_listHeight = 0;
    QList<Info> m_devList;
    QYkWidget::Text* m_nameLabel = nullptr;
    QYkWidget::Text* m_ellipsisLabel = nullptr;
    QYkWidget::CheckBox* m_expandBox = nullptr;
    ItemWidget* m_rows = nullptr;
    QYkWidget::Widget* m_header = nullptr;
    QYkWidget::HBLayout* m_headerLayout = nullptr;
    // This pointer and the two members after it have no initialiser here, so the constructor must
    // set them before anything reads them.
    QWidget* m_content;
    bool m_expanded;
    int m_groupId;
    // Has the type that ItemWidget::SetDevices() takes; there the key is a device id, and a device
    // without an entry counts as offline.
    QMap<int, DeviceStat> m_stateMap;
    GroupMenu* m_menu = nullptr;
    bool m_menuSuppressed = false;
    bool m_headerHovered = false;
    QString m_name;
    std::optional<QPoint> m_armedAt;  // in the menu's parent
};
