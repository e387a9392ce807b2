// The preview page's side of the custom layouts: the list pop-up above the custom-layout button
// and putting a chosen layout into effect. Storing and editing layouts is the list's own. GUI
// thread only.
#include "MainView.h"

#include "CustomLayoutStore.h"
#include "CustomLayoutWidget.h"
#include "widgets/IButton.h"

namespace {
constexpr int kCustomLayoutKey = 6;
constexpr int kListGap = 10;
}  // namespace

void MainView::OpenCustomLayoutList()
{
    QYkWidget::IButton* button = m_splitButtons.value(kCustomLayoutKey);
    if (!button)
        return;
    auto* list = new CustomLayoutWidget(m_userId, this);
    m_customLayoutList = list;
    // Bottom-right corner above the button's top centre.
    const QPoint topCentre = button->mapTo(this, QPoint(button->width() / 2, 0));
    list->move(topCentre.x() - list->width(), topCentre.y() - kListGap - list->height());
    connect(this, &QYkWidget::Window::sigMousePress, list, &QWidget::close);
    connect(list, &CustomLayoutWidget::loadLayout, this, &MainView::OnLoadCustomLayout);
    list->raise();
    list->show();
}

void MainView::OnLoadCustomLayout(const QString& layoutName)
{
    m_customLayoutName = layoutName;
    if (m_recordingDevs.empty()) {
        LoadCustomLayout();
        return;
    }
    AskRecordingQuestion([this] { OnLoadCustomLayoutConfirmed(); });
}

void MainView::OnLoadCustomLayoutConfirmed()
{
    if (RecordingTooShort({}))
        return;
    StopAllRecordings();
    LoadCustomLayout();
}

void MainView::LoadCustomLayout()
{
    const QVariantList layouts = CustomLayoutStore::Read(*m_settings, m_userId);
    const int found = CustomLayoutStore::IndexOf(layouts, m_customLayoutName);
    const QVariantMap layout = found >= 0 ? layouts.at(found).toMap() : m_customLayout;
    // A layout the page cannot show, or none at all, leaves the page as it is rather than in a
    // custom mode without windows.
    ApplyCustomLayout(layout);
}
