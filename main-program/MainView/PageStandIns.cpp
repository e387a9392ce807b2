// The pages' builders as the frame needs them until each page is built: every page is an empty
// placeholder at its stack index. Each page's own file replaces its builder here.
#include "MainView.h"

#include "CloudDevWidget.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
QWidget* EmptyPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}
}  // namespace

void MainView::InitCloudRecordPage()
{
    m_rightStack->addWidget(EmptyPage(QStringLiteral("cloudRecordPage")));
}

// The cloud pages' busy flag, until the playback tabs bring its setter.
void MainView::SetCloudBusy(bool busy)
{
    m_cloudBusy = busy;
    if (m_cloudDevWidget)
        m_cloudDevWidget->SetClickDisabled(busy);
}
