#pragma once
// The "添加设备" window: a LAN tab that lists what its own search finds as selectable tiles, and
// an id tab. It only reports what the user picked; the device-list page adds the devices and
// decides about the window. GUI thread only.
#include "DeviceInfoMetaType.h"
#include "widgets/Window.h"

#include <QSharedPointer>
#include <QVariantList>
#include <QVector>

#include <memory>

class ScrollArea;
class SearchDevItem;
class SearchDevSystem;
class SwitchTButton;

namespace QYkWidget {
class GLayout;
class IButton;
class SLayout;
class TButton;
class TextInput;
class TitleBar;
class Widget;
}  // namespace QYkWidget

class AddDevView : public QYkWidget::Window
{
    Q_OBJECT
    Q_PROPERTY(QVector<int> existIDList READ existIDList WRITE setExistIDList NOTIFY existIDListChanged)

public:
    // The select-all box's images.
    enum SelectAll { NoneSelected = 0, AllSelected = 1, SomeSelected = 2 };
    // The LAN page's states.
    enum LanPage { Searching = 0, ResultList = 1, NoDevice = 2 };

    // Builds the window and starts the LAN search.
    explicit AddDevView(QWidget* parent);
    // Stops a running search.
    ~AddDevView() override;

    QVector<int> existIDList() const { return m_existIDList; }
    // Emits existIDListChanged, also for the same list.
    void setExistIDList(const QVector<int>& ids);

    // For tests.
    SwitchTButton* Tabs() const { return m_tabs; }
    QYkWidget::SLayout* LanPageStack() const { return m_lanPageStack; }
    QYkWidget::IButton* SelectAllBox() const { return m_selectAllBox; }
    QYkWidget::TButton* SearchAgainButton() const { return m_searchAgainButton; }
    QYkWidget::TButton* LanAddButton() const { return m_lanAddButton; }
    QYkWidget::TextInput* IdInput() const { return m_idInput; }
    QYkWidget::TButton* IdAddButton() const { return m_idAddButton; }
    QYkWidget::Widget* TileGrid() const { return m_tileContent; }
    const QVector<QSharedPointer<SearchDevItem>>& Tiles() const { return m_tiles; }
    SearchDevSystem* Search() const { return m_search.get(); }

signals:
    void existIDListChanged();
    void sigAddBtnClicked(bool isNotExist, YK::Protocol::Device::Info& dev);
    void sigAddDev(QVariantList addList);

private:
    QWidget* BuildLanPage();
    QWidget* BuildSearchingPage();
    QWidget* BuildResultPage();
    QWidget* BuildNoDevicePage();
    QWidget* BuildIdPage();
    void ConnectSearch();
    void RebuildTiles();
    void OnTileClicked(SearchDevItem* tile);
    void OnSelectAllClicked();
    void RefreshTileStates();
    void OnIdAddClicked();
    void EmitAddList();
    // The state a tile of this id takes from the list and the select-all box.
    int StateFor(int id) const;

    QVector<int> m_existIDList;
    SwitchTButton* m_tabs = nullptr;
    QYkWidget::SLayout* m_pageStack = nullptr;
    std::unique_ptr<SearchDevSystem> m_search;
    QYkWidget::SLayout* m_lanPageStack = nullptr;
    QYkWidget::TButton* m_searchingButton = nullptr;
    QYkWidget::IButton* m_selectAllBox = nullptr;
    QYkWidget::TButton* m_searchAgainButton = nullptr;
    QYkWidget::TButton* m_lanAddButton = nullptr;
    QYkWidget::TButton* m_emptyPageButton = nullptr;
    QYkWidget::TextInput* m_idInput = nullptr;
    QYkWidget::TitleBar* m_titleBar = nullptr;
    QYkWidget::TButton* m_idAddButton = nullptr;
    QVector<YK::Protocol::Device::Info> m_results;
    QVector<QSharedPointer<SearchDevItem>> m_tiles;
    QYkWidget::Widget* m_tileContent = nullptr;
    QYkWidget::GLayout* m_tileGrid = nullptr;
};
