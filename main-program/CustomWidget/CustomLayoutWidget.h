#pragma once

#include "widgets/Widget.h"

#include <QString>

#include <memory>
#include <vector>

class AddCustomLayoutWidget;
class CustomLayoutItem;
class QGridLayout;
class QSettings;

namespace QYkWidget {
class ITButton;
}

// The pop-up "自定义窗口" above the preview page's custom-layout button: the account's stored
// layouts as tiles, a double click to load one, and the editor to add a layout or to edit the
// selected one. It reads the store and writes nothing itself. Deleted on close, together with any
// editor it holds. GUI thread only.
class CustomLayoutWidget : public QYkWidget::Widget
{
    Q_OBJECT

public:
    CustomLayoutWidget(int userId, QWidget* parent);
    ~CustomLayoutWidget() override;

public slots:
    // New tiles from the store, none selected; edit is disabled, add is enabled below five layouts.
    void refreshItem();

signals:
    // A tile was double-clicked: the page is to apply the layout of that name.
    void loadLayout(QString layoutName);
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Presses inside the pop-up stop here, so they do not reach the window under it.
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* MakeHeader();
    QWidget* MakeTileArea();
    QLayout* MakeButtonRow();
    void OnTileClicked(const QString& name);
    void OnTileDoubleClicked(const QString& name);
    // Raises the editor in the slot while it shows; otherwise replaces it by a new modal one.
    void OpenEditor(std::shared_ptr<AddCustomLayoutWidget>& editor, const QString& name, bool isEdit);

    int m_userId;
    int m_shadowWidth = 6;
    int m_radius = 8;
    int m_language;
    std::unique_ptr<QSettings> m_settings;
    // Children of the tile panel; the pointers release them before the pop-up's children go.
    std::vector<std::shared_ptr<CustomLayoutItem>> m_tiles;
    QString m_selectedName;
    std::shared_ptr<AddCustomLayoutWidget> m_addEditor;
    std::shared_ptr<AddCustomLayoutWidget> m_editEditor;
    QYkWidget::Widget* m_tilePanel = nullptr;
    QGridLayout* m_tileGrid = nullptr;
    QYkWidget::ITButton* m_addButton = nullptr;
    QYkWidget::ITButton* m_editButton = nullptr;
};
