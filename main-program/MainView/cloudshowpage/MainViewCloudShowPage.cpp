// The cloud service page's content (right stack page 5): the chosen device's days by month,
// a day's recordings by hour with thumbnails, the header's back, forward and refresh, the
// cloud-disk player window with previous and next, and downloads through the bookkeeping.
#include "CloudDateWidget.h"
#include "CloudDevWidget.h"
#include "CloudDiskPlayWidget.h"
#include "CloudDiskSystem.h"
#include "CloudPageParts.h"
#include "CloudPageTexts.h"
#include "CloudShowLists.h"
#include "CloudVideoWidget.h"
#include "DevListWidget.h"
#include "DownloadBook.h"
#include "DownloadSystem.h"
#include "DownloadView.h"
#include "GetHttpImageSystem.h"
#include "MainView.h"
#include "SwitchTButton.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Image.h"
#include "widgets/ITButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"

#include <QDebug>
#include <QStackedLayout>

using CloudDisk::VideoInfo;

// Needs InitCloudDevListPage to have run, since it uses the disk object and device column made
// there. The Build methods come before the connections because they create the buttons and grids
// being connected.
void MainView::InitCloudShowPage()
{
    m_getHttpImageSystem = QSharedPointer<GetHttpImageSystem>::create();
    // The download worker and its book come from the playback page, which is built first.
    Q_ASSERT(m_downloadSystem);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("cloudShowPage"));
    auto* pageColumn = new QYkWidget::VBLayout(page);
    pageColumn->addWidget(BuildCloudServiceBar());
    auto* stackHolder = new QWidget(page);
    m_cloudShowStack = new QYkWidget::SLayout(stackHolder);
    auto* content = new QWidget(stackHolder);
    auto* contentColumn = new QYkWidget::VBLayout(content);
    contentColumn->addWidget(BuildCloudShowHeader());
    contentColumn->addWidget(BuildCloudShowInnerPages(), 1);
    // Content goes in first and the no-recordings page second; FailureOf selects them as 0 and 1,
    // so the order is fixed.
    m_cloudShowStack->addWidget(content);
    m_cloudShowStack->addWidget(BuildCloudNoRecordingsPage());
    m_cloudShowStack->setCurrentIndex(CloudShowContent);
    pageColumn->addWidget(stackHolder, 1);
    m_rightStack->addWidget(page);

    CloudDiskSystem* disk = m_cloudDiskSystem.data();
    // Requests leave as signals of this window, and with default connections Qt runs the slot in
    // the thread the receiver lives in. The finish signals come back the same way into the GUI
    // thread, where pages may be changed.
    connect(this, &MainView::sigGetCloudDateList, disk, &CloudDiskSystem::GetCloudDateList);
    connect(this, &MainView::sigGetCloudVideoList, disk, &CloudDiskSystem::GetCloudVideoList);
    connect(this, &MainView::sigGetThumbnails, disk, &CloudDiskSystem::GetThumbnails);
    connect(this, &MainView::sigGetHttpImage, m_getHttpImageSystem.data(), &GetHttpImageSystem::GetHttpImage);
    connect(this, &MainView::sigStartPlay, disk, &CloudDiskSystem::StartPlay);
    connect(this, &MainView::sigCloudDiskStartDownload, m_downloadSystem.get(),
            &DownloadSystem::StartCloudDiskDownload);
    connect(m_cloudDevWidget, &CloudDevWidget::sigShowDateList, this, &MainView::OnCloudShowDateList);
    connect(m_cloudDateWidget, &CloudDateWidget::sigShowVideoList, this, &MainView::OnCloudShowVideoList);
    connect(m_cloudVideoWidget, &CloudVideoWidget::sigPlayVideo, this, &MainView::OnCloudShowPlayVideo);
    // The flag tells OnCloudListStarted which list is loading: false for days, true for
    // recordings.
    connect(disk, &CloudDiskSystem::sigGetCloudDateListStart, this, [this] { OnCloudListStarted(false); });
    connect(disk, &CloudDiskSystem::sigGetCloudVideoListStart, this, [this] { OnCloudListStarted(true); });
    connect(disk, &CloudDiskSystem::sigGetCloudDateListFinish, this, &MainView::OnCloudDateListFinish);
    connect(disk, &CloudDiskSystem::sigGetCloudVideoListFinish, this, &MainView::OnCloudVideoListFinish);
    connect(disk, &CloudDiskSystem::sigGetThumbnailsFinish, this, &MainView::OnCloudThumbnailsFinish);
    connect(m_getHttpImageSystem.data(), &GetHttpImageSystem::sigGetHttpImageFinish, this, &MainView::OnCloudImage);
    connect(m_cloudLastButton, &QAbstractButton::clicked, this, &MainView::OnCloudBack);
    connect(m_cloudNextButton, &QAbstractButton::clicked, this, &MainView::OnCloudForward);
    connect(m_cloudRefreshButton, &QAbstractButton::clicked, this, &MainView::OnCloudRefresh);
    // The device tree is optional: without one at this point, cloud records are opened from the
    // cloud page's own column only.
    if (m_devTree)
        connect(m_devTree, &DevListWidget::sigCloudRecord, this, &MainView::OnDevCloudRecord);
}

// Returns the bar without a parent; the layout it is added to takes it over. The return button's
// visibility is switched by ResetCloudPages and OnCloudServiceBack.
QWidget* MainView::BuildCloudServiceBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("cloudServiceBar"));
    bar->setFixedHeight(40);
    bar->setStyleSheet(CloudPageParts::PageStyle("0px 1px 0px 0px"));
    auto* row = new QYkWidget::HBLayout(bar);
    row->addItem(new QYkWidget::HSItem(16));
    m_cloudDiskButton = new QYkWidget::TButton(CloudPageTexts::tr("云盘"), bar);
    m_cloudStorageButton = new QYkWidget::TButton(CloudPageTexts::tr("云存储"), bar);
    m_cloudBackButton = new QYkWidget::TButton(CloudPageTexts::tr("返回"), bar);
    for (QYkWidget::TButton* button : {m_cloudDiskButton, m_cloudStorageButton, m_cloudBackButton}) {
        button->setFixedSize(72, 28);
        row->addWidget(button);
        row->addItem(new QYkWidget::HSItem(12));
    }
    row->addItem(new QYkWidget::FSItem);
    connect(m_cloudDiskButton, &QAbstractButton::clicked, this, &MainView::EnterCloudPage);
    // Leaves the cloud page first and picks the home page's tab afterwards, so the tab is chosen
    // once the home pages are shown.
    connect(m_cloudStorageButton, &QAbstractButton::clicked, this, [this] {
        OnCloudServiceBack();
        m_previewTabs->SetCurrentIndex(2);
    });
    connect(m_cloudBackButton, &QAbstractButton::clicked, this, &MainView::OnCloudServiceBack);
    return bar;
}

// Creates the header's buttons and path texts as members, because the list handlers and the back
// and forward handlers change them as the user moves between days and recordings.
QWidget* MainView::BuildCloudShowHeader()
{
    auto* header = new QWidget;
    header->setFixedHeight(43);
    header->setStyleSheet(CloudPageParts::PageStyle("1px 1px 1px 0px"));
    auto* row = new QYkWidget::HBLayout(header);

    m_cloudButtonGroup = new QWidget(header);
    m_cloudButtonGroup->setFixedSize(194, 42);
    m_cloudButtonGroup->setStyleSheet(CloudPageParts::PageStyle("1px 1px 0px 0px"));
    auto* buttons = new QYkWidget::HBLayout(m_cloudButtonGroup);
    buttons->addItem(new QYkWidget::FSItem);
    m_cloudLastButton = new QYkWidget::IButton(QStringLiteral(":/UI/cloudfile_btn_last.png"), m_cloudButtonGroup);
    m_cloudNextButton = new QYkWidget::IButton(QStringLiteral(":/UI/cloudfile_btn_next.png"), m_cloudButtonGroup);
    m_cloudRefreshButton = new QYkWidget::IButton(QStringLiteral(":/UI/cloudfile_btn_refresh.png"), m_cloudButtonGroup);
    buttons->addWidget(m_cloudLastButton);
    buttons->addItem(new QYkWidget::HSItem(40));
    buttons->addWidget(m_cloudNextButton);
    buttons->addItem(new QYkWidget::HSItem(40));
    buttons->addWidget(m_cloudRefreshButton);
    buttons->addItem(new QYkWidget::FSItem);
    // Nothing is loaded yet, so there is no level to go back or forward to.
    m_cloudLastButton->SetDisabled(true, false);
    m_cloudNextButton->SetDisabled(true, false);
    row->addWidget(m_cloudButtonGroup);

    // Kept hidden: what the cloud-record tab would show here is left open.
    m_cloudRecordBackGroup = new QWidget(header);
    m_cloudRecordBackGroup->setFixedSize(110, 42);
    m_cloudRecordBackGroup->setStyleSheet(CloudPageParts::PageStyle("0px 1px 0px 0px"));
    auto* backRow = new QYkWidget::HBLayout(m_cloudRecordBackGroup);
    auto* recordBack = new QYkWidget::ITButton(QStringLiteral(":/UI/cloudfile_icon_back.png"), CloudPageTexts::tr("返回"), 4,
                                               m_cloudRecordBackGroup);
    recordBack->setFixedSize(67, 34);
    recordBack->SetRadius(4);
    recordBack->SetFontSize(14);
    backRow->addItem(new QYkWidget::FSItem);
    backRow->addWidget(recordBack);
    backRow->addItem(new QYkWidget::FSItem);
    m_cloudRecordBackGroup->hide();
    row->addWidget(m_cloudRecordBackGroup);

    row->addItem(new QYkWidget::HSItem(43));
    m_cloudDevIdText = new QYkWidget::Text(header);
    m_cloudDateText = new QYkWidget::Text(header);
    // The path stays hidden until a list arrives: OnCloudDateListFinish shows the device id,
    // OnCloudVideoListFinish adds the separator and date.
    for (QYkWidget::Text* text : {m_cloudDevIdText, m_cloudDateText}) {
        text->SetFontSize(14);
        text->SetColor(QColor(QStringLiteral("#5E5E5E")));
        text->hide();
    }
    m_cloudPathSeparator = new QYkWidget::Image(header);
    m_cloudPathSeparator->SetImage(QStringLiteral(":/UI/cloudfile_ic_disjuncts.png"));
    m_cloudPathSeparator->setFixedSize(12, 12);
    m_cloudPathSeparator->hide();
    row->addWidget(m_cloudDevIdText);
    row->addItem(new QYkWidget::HSItem(6));
    row->addWidget(m_cloudPathSeparator);
    row->addItem(new QYkWidget::HSItem(6));
    row->addWidget(m_cloudDateText);
    row->addItem(new QYkWidget::FSItem);
    return header;
}

// Fills the inner stack in a fixed order: 0 loading, 1 days, 2 recordings, 3 network failure, 4
// blank. The enumerators and the raw numbers in FailureOf both depend on it, so a new page belongs
// at the end.
QWidget* MainView::BuildCloudShowInnerPages()
{
    auto* holder = new QWidget;
    m_cloudShowInnerStack = new QYkWidget::SLayout(holder);

    auto* loading = new QWidget(holder);
    loading->setStyleSheet(CloudPageParts::PageStyle("0px 1px 1px 0px"));
    auto* animation = new LoadingWidget(QStringLiteral(":/UI/icon_gif.png"), 24, loading);
    animation->Start();
    auto* loadingText = new QYkWidget::Text(CloudPageTexts::tr("加载中..."), loading);
    loadingText->SetFontSize(16);
    loadingText->SetNoAutoWidth(true);
    m_cloudShowInnerStack->addWidget(CloudPageParts::CentredPage(loading, {animation, loadingText}, {20}));

    // The page's sheet also reaches plain widgets inside the grid. A zero-width sheet on the grid
    // itself overrides it there, so only the outer frame draws borders.
    const QString gridStyle = CloudPageParts::PageStyle("0px 0px 0px 0px");
    // Wraps a grid in a framed page and makes that page its parent, which then owns it. The bottom
    // margin of one pixel keeps the grid from covering the lower border.
    auto gridPage = [holder](QWidget* grid) {
        auto* pageWidget = new QWidget(holder);
        pageWidget->setStyleSheet(CloudPageParts::PageStyle("1px 1px 1px 0px"));
        auto* column = new QYkWidget::VBLayout(pageWidget);
        column->setContentsMargins(0, 0, 0, 1);
        grid->setParent(pageWidget);
        column->addWidget(grid);
        return pageWidget;
    };
    m_cloudDateWidget = new CloudDateWidget;
    m_cloudDateWidget->setStyleSheet(gridStyle);
    m_cloudShowInnerStack->addWidget(gridPage(m_cloudDateWidget));
    m_cloudVideoWidget = new CloudVideoWidget;
    m_cloudVideoWidget->setStyleSheet(gridStyle);
    m_cloudShowInnerStack->addWidget(gridPage(m_cloudVideoWidget));

    auto* network = new QWidget(holder);
    network->setStyleSheet(CloudPageParts::PageStyle("0px 1px 1px 0px"));
    auto* networkImage = new QYkWidget::Image(network);
    networkImage->SetImage(QStringLiteral(":/UI/playback_img_no-network.png"));
    networkImage->setFixedSize(280, 117);
    auto* networkText = new QYkWidget::Text(CloudPageTexts::tr("网络连接失败、请刷新后重试"), network);
    networkText->SetColor(QColor(QStringLiteral("#5E5E5E")));
    networkText->SetFontSize(14);
    m_cloudShowInnerStack->addWidget(CloudPageParts::CentredPage(network, {networkImage, networkText}, {20}));

    auto* blank = new QWidget(holder);
    blank->setStyleSheet(CloudPageParts::PageStyle("0px 1px 1px 0px"));
    m_cloudShowInnerStack->addWidget(blank);
    m_cloudShowInnerStack->setCurrentIndex(CloudInnerDays);
    return holder;
}

QWidget* MainView::BuildCloudNoRecordingsPage()
{
    auto* page = new QWidget;
    page->setStyleSheet(CloudPageParts::PageStyle("1px 1px 0px 0px"));
    auto* image = new QYkWidget::Image(page);
    image->SetImage(QStringLiteral(":/UI/playback_img_null_cloud_video.png"));
    image->setFixedSize(232, 108);
    auto* text = new QYkWidget::Text(CloudPageTexts::tr("未搜索到云录像！"), page);
    text->SetColor(QColor(QStringLiteral("#666666")));
    text->SetFontSize(14);
    auto* hint = new QYkWidget::Text(CloudPageTexts::tr("请在手机APP开通绑定云录像"), page);
    hint->SetColor(QColor(QStringLiteral("#0080FF")));
    hint->SetFontSize(14);
    return CloudPageParts::CentredPage(page, {image, text, hint}, {20, 10});
}

// Puts both halves into their waiting state, with a loading column and a blank content side. It
// sends no request itself.
void MainView::ResetCloudPages()
{
    m_cloudBackButton->show();
    SetCloudBackDisabled(false);
    m_cloudDevStack->setCurrentIndex(CloudDevLoading);
    m_cloudDevLoading->Start();
    m_cloudShowStack->setCurrentIndex(CloudShowContent);
    m_cloudShowInnerStack->setCurrentIndex(CloudInnerBlank);
    m_cloudDevIdText->hide();
    m_cloudPathSeparator->hide();
    m_cloudDateText->hide();
    m_cloudLastButton->SetDisabled(true, true);
    m_cloudNextButton->SetDisabled(true, true);
    // Level 0 means days and 1 means recordings. With 2, OnCloudRefresh does nothing, as no device
    // has been chosen yet; a finished day or recording list sets the level again.
    m_cloudLevel = 2;
}

// Also called by the storage button before it selects its tab.
void MainView::OnCloudServiceBack()
{
    m_cloudDevWidget->SetSelectState(false);
    m_cloudBackButton->hide();
    // The device list request is stopped before the busy flag is cleared, so the next visit does
    // not start out locked by a request left behind.
    m_cloudDiskSystem->StopGetDevList();
    SetCloudBusy(false);
    setLeftBarCurSel(LeftHome);
    ShowHomePages();
}

void MainView::SetCloudBackDisabled(bool disabled)
{
    m_cloudBackButton->SetDisabled(disabled, true);
}

// The busy check sits in the callers: this one and OnDevCloudRecord test the flag,
// RequestCloudDateList does not.
void MainView::OnCloudShowDateList(YK::Protocol::Device::Info& info)
{
    if (m_cloudBusy)
        return;
    RequestCloudDateList(info);
}

// Callers must check m_cloudBusy first. OnCloudRefresh passes m_cloudDevInfo itself, so info and
// the member can be the same object.
void MainView::RequestCloudDateList(const YK::Protocol::Device::Info& info)
{
    // Stored first because later steps read it: the recording list request, the id in the path and
    // the player's subtitle.
    m_cloudDevInfo = info;
    emit sigGetCloudDateList(m_cloudDevInfo, m_accessToken, m_userId);
    SetCloudBusy(true);
    // Both go off because a recording grid still in place belongs to the earlier choice and must
    // not be reachable from the new day list.
    m_cloudLastButton->SetDisabled(true, true);
    m_cloudNextButton->SetDisabled(true, true);
}

// Opens the cloud page from the device tree. The page is brought to the front even while busy, but
// the request is then dropped and the running one continues.
void MainView::OnDevCloudRecord(YK::Protocol::Device::Info& devInfo, int)
{
    if (m_rightStack->currentIndex() != CloudShowPage)
        m_rightStack->setCurrentIndex(CloudShowPage);
    if (m_cloudBusy)
        return;
    // Out of the previous device's day first, so its date leaves the path.
    m_cloudLastButton->click();
    // Holds back the left-bar button's signals until the method returns, so moving the selection
    // here does not set off what is connected to that button.
    const QSignalBlocker blocker(m_leftBarCells.value(LeftCloud).button);
    setLeftBarCurSel(LeftCloud);
    RequestCloudDateList(devInfo);
}

// OnCloudRefresh passes m_cloudDate itself, so the assignment may be to the same string. The
// loading page and the busy flag follow when the worker reports the start, through
// OnCloudListStarted.
void MainView::OnCloudShowVideoList(QString& date)
{
    m_cloudDate = date;
    emit sigGetCloudVideoList(m_cloudDevInfo, m_cloudDate, m_accessToken, m_userId);
}

void MainView::OnCloudListStarted(bool recordings)
{
    // A new day list may start while the no-recordings page is in front, and the loading page
    // would stay hidden behind it.
    if (!recordings)
        m_cloudShowStack->setCurrentIndex(CloudShowContent);
    m_cloudShowInnerStack->setCurrentIndex(CloudInnerLoading);
    // Held until the matching finish handler, which releases both locks before it looks at the
    // result.
    SetCloudBackDisabled(true);
    SetCloudBusy(true);
}

void MainView::OnCloudDateListFinish(bool isSuc, std::vector<std::string>& dates, JWError::Code)
{
    SetCloudBackDisabled(false);
    SetCloudBusy(false);
    // Set on failure too, so refresh after a network error asks for the days again.
    m_cloudLevel = 0;
    if (!isSuc) {
        m_cloudShowInnerStack->setCurrentIndex(CloudInnerNetwork);
        return;
    }
    if (dates.empty()) {
        m_cloudShowStack->setCurrentIndex(CloudShowNoRecordings);
        return;
    }
    m_cloudShowStack->setCurrentIndex(CloudShowContent);
    m_cloudDevIdText->SetText(QString::number(m_cloudDevInfo.id));
    m_cloudDevIdText->show();
    // The path ends at the device on this level, so a day left from an earlier list is taken off.
    m_cloudDateText->hide();
    m_cloudPathSeparator->hide();
    m_cloudMonthList = CloudShowLists::GroupMonths(dates);
    m_cloudShowInnerStack->setCurrentIndex(CloudInnerDays);
    m_cloudDateWidget->SetDateList(m_cloudMonthList);
}

void MainView::OnCloudVideoListFinish(bool isSuc, CloudDisk::VideoInfoList& files, std::string& imgKey,
                                      JWError::Code)
{
    SetCloudBackDisabled(false);
    SetCloudBusy(false);
    // Set before the failure check, so refresh repeats the request for the same day and not for
    // the day list.
    m_cloudLevel = 1;
    if (!isSuc) {
        m_cloudShowInnerStack->setCurrentIndex(CloudInnerNetwork);
        return;
    }
    if (files.empty()) {
        m_cloudShowStack->setCurrentIndex(CloudShowNoRecordings);
        return;
    }
    m_cloudShowStack->setCurrentIndex(CloudShowContent);
    m_cloudLastButton->SetDisabled(false, false);
    m_cloudDateText->SetText(m_cloudDate);
    m_cloudDateText->show();
    m_cloudPathSeparator->show();
    // The grid and the player share this list: it decides the previous and next recording and when
    // those buttons are disabled.
    m_cloudHourList = CloudShowLists::GroupHours(files);
    // Pictures still on their way belong to the grid being replaced.
    ++m_cloudListId;
    m_cloudShowInnerStack->setCurrentIndex(CloudInnerRecordings);
    m_cloudVideoWidget->SetVideoList(m_cloudHourList);
    // Thumbnail answers carry no list id, so the ids wait here in the order of the requests and
    // OnCloudThumbnailsFinish takes them from the front. The append must go with the request, one
    // id for each.
    m_cloudThumbnailLists.append(m_cloudListId);
    emit sigGetThumbnails(m_userId, imgKey, m_accessToken, m_cloudHourList.size());
}

void MainView::OnCloudThumbnailsFinish(bool isSuc, QList<Img>& imgList)
{
    // Taken off before the success check, so a failed answer uses up its id as well and the rest
    // stay in step. With lists 4 and 5 waiting, the first answer takes 4 and is dropped because 5
    // is current; the second takes 5 and is used.
    const int listId = m_cloudThumbnailLists.isEmpty() ? -1 : m_cloudThumbnailLists.takeFirst();
    // Addresses for a grid that has been replaced since would land on the wrong tiles.
    if (!isSuc || listId != m_cloudListId)
        return;
    // Each address becomes a separate download tagged with its block, tile and list id, so
    // pictures may arrive in any order.
    for (const CloudShowLists::ThumbnailRequest& request : CloudShowLists::ThumbnailRequests(imgList))
        emit sigGetHttpImage(request.url, request.itemNum, request.imageNum, listId);
}

void MainView::OnCloudImage(QImage& image, int itemNum, int imageNum, int listId)
{
    // Checked again here because another list can arrive while a picture downloads: one tagged 5
    // is dropped once list 6 is shown.
    if (listId != m_cloudListId)
        return;
    m_cloudVideoWidget->SetImage(itemNum, imageNum, image);
}

// Only switches pages and sends no request. The recording grid keeps its content, which is why
// OnCloudForward can show it again at once.
void MainView::OnCloudBack()
{
    m_cloudDateText->hide();
    m_cloudPathSeparator->hide();
    m_cloudLevel = 0;
    m_cloudShowInnerStack->setCurrentIndex(CloudInnerDays);
    m_cloudNextButton->SetDisabled(false, true);
    m_cloudLastButton->SetDisabled(true, true);
}

// The mirror of OnCloudBack. It relies on the next button being enabled only by OnCloudBack, so a
// recording grid has been filled by then.
void MainView::OnCloudForward()
{
    m_cloudDateText->show();
    m_cloudPathSeparator->show();
    m_cloudLevel = 1;
    m_cloudShowInnerStack->setCurrentIndex(CloudInnerRecordings);
    m_cloudNextButton->SetDisabled(true, true);
    m_cloudLastButton->SetDisabled(false, true);
}

// Repeats the request of the current level for the remembered device and day; at level 2 it does
// nothing.
void MainView::OnCloudRefresh()
{
    if (m_cloudBusy)
        return;
    if (m_cloudLevel == 0) {
        RequestCloudDateList(m_cloudDevInfo);
    } else if (m_cloudLevel == 1) {
        // OnCloudShowVideoList does not set the flag itself, unlike RequestCloudDateList. Setting
        // it here blocks a second click before the worker reports the start.
        SetCloudBusy(true);
        OnCloudShowVideoList(m_cloudDate);
        m_cloudShowInnerStack->setCurrentIndex(CloudInnerLoading);
    }
}
