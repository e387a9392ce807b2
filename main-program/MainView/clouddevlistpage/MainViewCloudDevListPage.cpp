// The cloud service page's device column (left stack page 1): the account's devices with
// cloud-disk recordings, a loading page and an empty page, and what a failed list means for
// the whole cloud page.
#include "CloudDevWidget.h"
#include "CloudDiskSystem.h"
#include "CloudPageParts.h"
#include "CloudPageTexts.h"
#include "MainView.h"
#include "RecordingMetaTypes.h"
#include "ReLoginView.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Image.h"
#include "widgets/LoadingWidget.h"
#include "widgets/SLayout.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"

#include <QStackedLayout>

namespace {

// What a failed device list shows: the column's page and the show page's outer and inner pages
// (-1: the inner page stays); a token failure asks for a new log-in instead.
struct CloudListFailure {
    int columnPage;
    int outerPage;
    int innerPage;
    bool reLogin;
};

// Works on the raw code numbers, hence the cast to int. The page numbers are the order in which
// the stacks are filled: column 0 list, 1 empty, 2 loading; outer 0 content, 1 no recordings;
// inner 1 days, 3 network failure. Reordering the addWidget calls changes what these rows show.
CloudListFailure FailureOf(JWError::Code error)
{
    switch (int(error)) {
    case 401:
    case 23006:
        return {0, 0, -1, true};
    case 25003:
        return {1, 1, -1, false};
    case -1:
        // The network page lies inside the content page, so outer page 0 has to be in front for
        // inner page 3 to be seen.
        return {1, 0, 3, false};
    default:
        // The no-recordings page covers the inner stack here; inner page 1 only puts the day grid
        // back behind it.
        return {1, 1, 1, false};
    }
}

}  // namespace

// Has to run before InitCloudShowPage, which connects to the m_cloudDiskSystem and
// m_cloudDevWidget created here.
void MainView::InitCloudDevListPage()
{
    // Registration comes ahead of the connections, because Qt can queue an argument between
    // threads only when it knows the argument's type.
    RegisterCloudDiskMetaTypes();
    RegisterRecordingMetaTypes();
    m_cloudDiskSystem = QSharedPointer<CloudDiskSystem>::create();
    m_cloudDevColumn = new QWidget;
    m_cloudDevColumn->setObjectName(QStringLiteral("cloudDevListPage"));
    m_cloudDevColumn->setFixedWidth(190);
    m_cloudDevStack = new QYkWidget::SLayout(m_cloudDevColumn);
    // Pages are added in this order but selected by enumerator, so the order must match the
    // enumerators' values. BuildCloudDevPage also sets m_cloudDevWidget and m_cloudDevLoading on
    // the way, so leaving a page out leaves a member unset.
    for (int page : {CloudDevListShown, CloudDevEmpty, CloudDevLoading})
        m_cloudDevStack->addWidget(BuildCloudDevPage(page));
    m_cloudDevStack->setCurrentIndex(CloudDevLoading);
    m_leftStack->addWidget(m_cloudDevColumn);

    connect(this, &MainView::sigGetCloudDevList, m_cloudDiskSystem.data(), &CloudDiskSystem::GetCloudDevList);
    connect(m_cloudDiskSystem.data(), &CloudDiskSystem::sigGetCloudDevListFinish, this, &MainView::OnCloudDevListFinish);
}

QWidget* MainView::BuildCloudDevPage(int page)
{
    auto* widget = new QWidget;
    widget->setFixedWidth(190);
    widget->setStyleSheet(CloudPageParts::PageStyle("0px 1px 1px 0px"));
    if (page == CloudDevListShown) {
        auto* column = new QYkWidget::VBLayout(widget);
        column->setContentsMargins(0, 0, 0, 1);
        auto* header = new QWidget(widget);
        header->setFixedHeight(43);
        header->setStyleSheet(CloudPageParts::PageStyle("0px 1px 1px 0px"));
        auto* headerRow = new QYkWidget::HBLayout(header);
        headerRow->addItem(new QYkWidget::HSItem(16));
        auto* title = new QYkWidget::Text(CloudPageTexts::tr("设备列表"), header);
        title->SetColor(QColor(QStringLiteral("#0080FF")));
        title->SetFontSize(14);
        headerRow->addWidget(title);
        headerRow->addItem(new QYkWidget::FSItem);
        column->addWidget(header);
        m_cloudDevWidget = new CloudDevWidget(widget);
        // The list's own sheet takes precedence over the page's, whose borders would otherwise be
        // drawn again on plain widgets inside it.
        m_cloudDevWidget->setStyleSheet(QStringLiteral(
            ".QWidget{ background: #00000000;border-width: 0px 0px 0px 0px;border-style: solid;border-color: #e6e6e6 }"));
        column->addWidget(m_cloudDevWidget, 1);
        return widget;
    }
    if (page == CloudDevEmpty) {
        auto* image = new QYkWidget::Image(widget);
        image->SetImage(QStringLiteral(":/UI/cloud_img_null.png"));
        image->setFixedSize(102, 80);
        auto* text = new QYkWidget::Text(CloudPageTexts::tr("暂无视频文件!"), widget);
        text->SetColor(QColor(QStringLiteral("#5E5E5E")));
        text->SetFontSize(14);
        return CloudPageParts::CentredPage(widget, {image, text}, {15});
    }
    m_cloudDevLoading = new LoadingWidget(QStringLiteral(":/UI/icon_gif.png"), 24, widget);
    m_cloudDevLoading->Start();
    auto* text = new QYkWidget::Text(CloudPageTexts::tr("加载中..."), widget);
    text->SetFontSize(16);
    text->SetNoAutoWidth(true);
    return CloudPageParts::CentredPage(widget, {m_cloudDevLoading, text}, {20});
}

// Uses the show page's stacks on failure, so InitCloudShowPage must have run before a list is
// asked for. Success changes only the column and leaves the right side as it is.
void MainView::OnCloudDevListFinish(bool isSuc, YK::Protocol::Device::List& devList, JWError::Code error)
{
    // Both locks are released before the outcome is looked at, so a failed list leaves the page
    // usable too.
    SetCloudBusy(false);
    SetCloudBackDisabled(false);
    if (isSuc) {
        m_cloudDevWidget->SetDevList(devList);
        m_cloudDevStack->setCurrentIndex(CloudDevListShown);
        return;
    }
    const CloudListFailure failure = FailureOf(error);
    m_cloudDevStack->setCurrentIndex(failure.columnPage);
    m_cloudShowStack->setCurrentIndex(failure.outerPage);
    if (failure.innerPage >= 0)
        m_cloudShowInnerStack->setCurrentIndex(failure.innerPage);
    // Comes last, so the pages are already settled when the log-in view opens.
    if (failure.reLogin)
        OpenReLoginView();
}
