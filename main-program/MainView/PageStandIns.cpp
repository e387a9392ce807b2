// The pages' builders as the frame needs them until each page is built: every page is an empty
// placeholder at its stack index. Each page's own file replaces its builder here.
#include "MainView.h"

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

void MainView::InitCloudDevListPage()
{
    m_leftStack->addWidget(EmptyPage(QStringLiteral("cloudDevListPage")));
}

void MainView::InitCloudShowPage()
{
    m_rightStack->addWidget(EmptyPage(QStringLiteral("cloudShowPage")));
}

void MainView::InitMessageListPage()
{
    m_leftStack->addWidget(EmptyPage(QStringLiteral("messageListPage")));
}
