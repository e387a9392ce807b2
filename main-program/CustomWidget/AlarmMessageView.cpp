/*
 * Searches a device's alarms in a time range and shows them as tiles, a step at a time, with a
 * viewer for their pictures. A search goes out as a queued signal and returns in OnSearchFinished,
 * which either replaces the held results or, after scrolling to the bottom, appends to them. Tile
 * i belongs to m_results[i], so both lists are cleared or extended together and m_curIndex can
 * address either. Pictures come from a cache folder; a missing one is fetched, one request at a
 * time, written to the cache and then shown from there.
 */
#include "AlarmMessageView.h"

#include "AlarmMetaType.h"
#include "AlarmPicFiles.h"
#include "AlarmPicShowView.h"
#include "AlarmSystem.h"
#include "CalendarWidget.h"
#include "DateWidget.h"
#include "LoadingIcon.h"
#include "NicknameMap.h"
#include "SaveFileSystem.h"
#include "SearchMsgItem.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/LoadingWidget.h"
#include "widgets/SLayout.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 537;
// As a step includes the 20 px spacing, a number of steps plus one margin gives the content size
// in FitContent.
constexpr int kTileStepX = 226;  // tile width and the grid's spacing
constexpr int kTileStepY = 122;
constexpr int kGridMargin = 20;
constexpr int kFullRowWidth = 680;
constexpr int kLoadingBarHeight = 30;
const char* const kRestBorder = "#999999";
const char* const kOpenBorder = "#4C84FF";
const char* const kDateFormat = "yyyy-MM-dd";
const char* const kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

QYkWidget::Text* MakeText(const QString& text, int px, const char* color, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(px);
    label->SetColor(QColor(color));
    return label;
}

// The texts are looked up through the class's tr, so they share its translation context although
// this is a free function. Types 7 and 70 get the same title, and an unlisted type gets a general
// one.
QString ViewerTitleOf(int type)
{
    switch (type) {
    case 2:
        return AlarmMessageView::tr("移动侦测报警");
    case 3:
        return AlarmMessageView::tr("人体感应报警");
    case 7:
    case 70:
        return AlarmMessageView::tr("密码修改报警");
    case 8:
        return AlarmMessageView::tr("人形检测报警");
    default:
        return AlarmMessageView::tr("其他消息类型");
    }
}

time_t ReadTime(const QString& date, const QString& time)
{
    // The two parts are joined with one space to match kDateTimeFormat exactly. The text is taken
    // as local time and becomes seconds since the epoch, so the range follows this computer's time
    // zone.
    const QDateTime at = QDateTime::fromString(date + QLatin1Char(' ') + time, QLatin1String(kDateTimeFormat));
    return time_t(at.toSecsSinceEpoch());
}

}  // namespace

AlarmMessageView::AlarmMessageView(QWidget* parent)
    : QYkWidget::Window(QSize(kWidth, kHeight), parent),
      m_alarmSystem(std::make_unique<AlarmSystem>()),
      m_saveFileSystem(std::make_unique<SaveFileSystem>())
{
    // Must precede the queued connections below: Qt can only queue arguments whose types are
    // registered.
    RegisterAlarmMetaTypes();
    SetFixedSize(kWidth, kHeight);
    setWindowIcon(QIcon(QStringLiteral(":/UI/icon.ico")));
    SetBackgroundColor(QStringLiteral("#ffffff"));
    m_cachePath = AlarmPicFiles::CacheFolder();
    m_chooseSaveFile = [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    };

    auto* column = new QYkWidget::VBLayout;
    column->addWidget(BuildTitleRow());
    column->addWidget(BuildRangeRow());
    m_stack = new QYkWidget::SLayout;
    // The order of these three calls fixes the page numbers and has to agree with kSearchingPage,
    // kResultsPage and kEmptyPage.
    m_stack->addWidget(BuildSearchingPage());
    m_stack->addWidget(BuildResultsPage());
    m_stack->addWidget(BuildEmptyPage());
    m_stack->setCurrentIndex(kEmptyPage);
    column->addLayout(m_stack, 1);
    AddLayout(column);

    // The calendars are children of the window and stay out of the layout, so they can float over
    // the pages at the place ToggleCalendar gives them.
    for (CalendarWidget** calendar : {&m_startCalendar, &m_endCalendar}) {
        *calendar = new CalendarWidget(this);
        (*calendar)->SetTimeVisible(true);
        (*calendar)->hide();
    }
    connect(m_startCalendar, &CalendarWidget::sigSelectDate, this, [this](QString date, QString time) {
        m_startBox->SetDate(date);
        m_startBox->SetTime(time);
    });
    connect(m_endCalendar, &CalendarWidget::sigSelectDate, this, [this](QString date, QString time) {
        m_endBox->SetDate(date);
        m_endBox->SetTime(time);
    });
    connect(m_startBox, &DateWidget::sigPressed, this, &AlarmMessageView::ShowStartCalendar);
    connect(m_endBox, &DateWidget::sigPressed, this, &AlarmMessageView::ShowEndCalendar);
    connect(this, &QYkWidget::Window::sigMousePress, this, &AlarmMessageView::HideCalendars);
    connect(m_searchButton, &QYkWidget::TButton::clicked, this, &AlarmMessageView::OnSearchClicked);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &AlarmMessageView::OnResultsScrolled);

    // A queued connection copies its arguments, so a request keeps its own device and range, and
    // the click handler does not wait for the search.
    connect(this, &AlarmMessageView::sigStartSearch, m_alarmSystem.get(), &AlarmSystem::StartSearch,
            Qt::QueuedConnection);
    connect(this, &AlarmMessageView::sigGetAlarmPic, m_alarmSystem.get(), &AlarmSystem::GetAlarmPic,
            Qt::QueuedConnection);
    connect(this, &AlarmMessageView::sigSavePic, m_saveFileSystem.get(), &SaveFileSystem::SaveImage,
            Qt::QueuedConnection);
    connect(m_alarmSystem.get(), &AlarmSystem::sigStartSearchFinish, this, &AlarmMessageView::OnSearchFinished,
            Qt::QueuedConnection);
    connect(m_alarmSystem.get(), &AlarmSystem::sigGetAlarmPicFinish, this, &AlarmMessageView::OnAlarmPicFinished,
            Qt::QueuedConnection);
}

AlarmMessageView::~AlarmMessageView()
{
    // The viewer is a window of its own; it goes with the search window.
    if (m_viewer)
        m_viewer->close();
    m_viewer.reset();
    // The tiles have both a parent and a shared pointer. Released here, they leave the parent's
    // child list before that parent is deleted, so each is deleted once.
    m_tiles.clear();
}

QWidget* AlarmMessageView::BuildTitleRow()
{
    auto* row = new QYkWidget::Widget(this);
    row->setFixedHeight(48);
    row->SetBackgroundColor(QStringLiteral("#F0F0F0"));
    auto* panel = new QYkWidget::Widget(row);
    // As wide as the title bar at the other end, which keeps the title in the middle of the whole
    // row and not of the space left over.
    panel->setFixedSize(152, 48);
    panel->SetBackgroundColor(QStringLiteral("#F0F0F0"));
    m_title = MakeText(QString(), 16, "#5E5E5E", row);
    auto* bar = new QYkWidget::TitleBar(QString(), 16, 0, QStringLiteral(":/UI/top_btn_minimizes_nor.png"),
                                        QString(), QString(), QStringLiteral(":/UI/top_btn_close_nor.png"), 20,
                                        this);
    bar->setFixedSize(152, 48);
    bar->SetBackgroundColor(QStringLiteral("#f0f0f0"));
    connect(bar, &QYkWidget::TitleBar::sigClose, this, &QWidget::close);
    auto* layout = new QYkWidget::HBLayout(row);
    layout->addWidget(panel);
    layout->addItem(new QYkWidget::FSItem);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    layout->addItem(new QYkWidget::FSItem);
    layout->addWidget(bar);
    for (QWidget* handle : {static_cast<QWidget*>(row), static_cast<QWidget*>(panel),
                            static_cast<QWidget*>(m_title), static_cast<QWidget*>(bar)})
        AddMoveWidget(handle);
    return row;
}

QWidget* AlarmMessageView::BuildRangeRow()
{
    auto* row = new QYkWidget::Widget(this);
    row->setFixedHeight(82);
    row->SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* inner = new QYkWidget::HBLayout;
    inner->addItem(new QYkWidget::HSItem(20));
    inner->addWidget(MakeText(tr("时间段"), 16, "#5E5E5E", row), 0, Qt::AlignVCenter);
    inner->addItem(new QYkWidget::HSItem(9));
    // The range starts as the whole of today, 00:00:00 to 23:59:59. Both boxes must hold text in
    // the formats above, because ReadTime parses it back.
    const QString today = QDate::currentDate().toString(QLatin1String(kDateFormat));
    m_startBox = new DateWidget(today, QStringLiteral("00:00:00"), row);
    inner->addWidget(m_startBox, 0, Qt::AlignVCenter);
    inner->addItem(new QYkWidget::HSItem(9));
    inner->addWidget(MakeText(tr("至"), 16, "#5E5E5E", row), 0, Qt::AlignVCenter);
    inner->addItem(new QYkWidget::HSItem(9));
    m_endBox = new DateWidget(today, QStringLiteral("23:59:59"), row);
    inner->addWidget(m_endBox, 0, Qt::AlignVCenter);
    inner->addItem(new QYkWidget::HSItem(9));
    m_searchButton = new QYkWidget::TButton(tr("搜索"), row);
    m_searchButton->setFixedSize(58, 36);
    inner->addWidget(m_searchButton, 0, Qt::AlignVCenter);
    inner->addItem(new QYkWidget::FSItem);
    // The bottom border: a 1 px line under the row's content.
    auto* line = new QYkWidget::Widget(row);
    line->setFixedHeight(1);
    line->SetBackgroundColor(QStringLiteral("#e6e6e6"));
    auto* layout = new QYkWidget::VBLayout(row);
    layout->addLayout(inner, 1);
    layout->addWidget(line);
    return row;
}

QWidget* AlarmMessageView::BuildSearchingPage()
{
    auto* page = new QWidget(this);
    auto* icon = new LoadingIcon(page);
    icon->setFixedSize(62, 62);
    auto* text = MakeText(tr("搜索中..."), 16, "#5E5E5E", page);
    auto* layout = new QYkWidget::VBLayout(page);
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addItem(new QYkWidget::VSItem(20));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget* AlarmMessageView::BuildResultsPage()
{
    m_scrollArea = new ScrollArea(this);
    m_scrollArea->setFixedWidth(kWidth - 20);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Made without a parent, as the scroll area takes ownership in setWidget below.
    m_content = new QWidget;
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_content->setPalette(palette);
    m_grid = new QGridLayout(m_content);
    // The content's fixed size (226 per tile and 20) holds the trailing margin itself.
    m_grid->setContentsMargins(kGridMargin, kGridMargin, 0, 0);
    m_grid->setHorizontalSpacing(kGridMargin);
    m_grid->setVerticalSpacing(kGridMargin);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollArea->setWidget(m_content);

    // The bar belongs to the content but is not in the grid yet; OnResultsScrolled adds it while
    // more results load and StopLoadingBar takes it out again.
    m_loadingBar = new QWidget(m_content);
    m_loadingBar->setFixedHeight(kLoadingBarHeight);
    m_loading = new LoadingWidget(QStringLiteral(":/UI/loading2.png"), 50, m_loadingBar);
    auto* barRow = new QYkWidget::HBLayout(m_loadingBar);
    barRow->addWidget(m_loading, 0, Qt::AlignCenter);
    m_loadingBar->hide();

    auto* page = new QWidget(this);
    auto* layout = new QYkWidget::HBLayout(page);
    layout->addWidget(m_scrollArea, 0, Qt::AlignHCenter);
    return page;
}

QWidget* AlarmMessageView::BuildEmptyPage()
{
    auto* page = new QWidget(this);
    auto* picture = new QLabel(page);
    picture->setFixedSize(259, 117);
    picture->setPixmap(QPixmap(QStringLiteral(":/UI/news_img_null2.png")));
    auto* text = MakeText(tr("暂无报警消息!"), 14, "#5E5E5E", page);
    auto* layout = new QYkWidget::VBLayout(page);
    layout->addStretch(1);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addItem(new QYkWidget::VSItem(20));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addItem(new QYkWidget::VSItem(178));
    return page;
}

void AlarmMessageView::SetTitle(int devId)
{
    QString nickname;
    // FindNickname fills nickname while the condition is evaluated, before the chosen branch reads
    // it. A device without a nickname is titled by its id.
    m_title->SetText(FindNickname(devId, &nickname) ? nickname : tr("报警消息 (ID:%1)").arg(devId));
}

QString AlarmMessageView::TitleText() const
{
    return m_title->GetText();
}

void AlarmMessageView::SetDevInfo(const YK::Protocol::Device::Info& info)
{
    m_device = info;
    // The device must be stored first, since the click runs OnSearchClicked at once and that sends
    // m_device. A disabled button ignores click(), so nothing is sent while a search begun by the
    // button is still running.
    m_searchButton->click();
}

int AlarmMessageView::StackPage() const
{
    return m_stack->currentIndex();
}

SearchMsgItem* AlarmMessageView::Tile(int index) const
{
    // Null for an index without a tile. The pointer is borrowed from m_tiles and dies when a new
    // search result clears them.
    return index >= 0 && index < m_tiles.size() ? m_tiles.at(index).data() : nullptr;
}

void AlarmMessageView::ToggleCalendar(CalendarWidget* calendar, DateWidget* box, CalendarWidget* other,
                                      DateWidget* otherBox)
{
    // A second press on the same box closes its calendar. Otherwise the other calendar is closed
    // first, so at most one is open and only its box has the highlighted border.
    if (calendar->isVisible()) {
        calendar->hide();
        box->SetBorderColor(QLatin1String(kRestBorder));
        return;
    }
    if (other->isVisible()) {
        other->hide();
        otherBox->SetBorderColor(QLatin1String(kRestBorder));
    }
    // Loaded from the box on each opening, so the calendar starts at the value shown there and not
    // at an earlier choice.
    calendar->SetCurDate(box->Date());
    calendar->SetCurTime(box->Time());
    box->SetBorderColor(QLatin1String(kOpenBorder));
    // The box lies inside a row while the calendar is a child of the window, so the point is
    // converted to window coordinates. The extra pixel puts the calendar just below the box's
    // edge.
    calendar->move(box->mapTo(this, QPoint(0, box->height() + 1)));
    calendar->show();
    calendar->raise();
}

void AlarmMessageView::ShowStartCalendar()
{
    ToggleCalendar(m_startCalendar, m_startBox, m_endCalendar, m_endBox);
}

void AlarmMessageView::ShowEndCalendar()
{
    ToggleCalendar(m_endCalendar, m_endBox, m_startCalendar, m_startBox);
}

void AlarmMessageView::HideCalendars()
{
    if (!m_startCalendar->isVisible() && !m_endCalendar->isVisible())
        return;
    m_startCalendar->hide();
    m_endCalendar->hide();
    m_startBox->SetBorderColor(QLatin1String(kRestBorder));
    m_endBox->SetBorderColor(QLatin1String(kRestBorder));
}

time_t AlarmMessageView::RangeStart() const
{
    return ReadTime(m_startBox->Date(), m_startBox->Time());
}

void AlarmMessageView::OnSearchClicked()
{
    // Marks the coming answer as a fresh list, not as an addition.
    m_loadingMore = false;
    // The old tiles stay until the answer arrives; with zero here OnResultsScrolled ignores any
    // scrolling in the meantime.
    m_tilesShown = 0;
    m_searchButton->setDisabled(true);
    m_stack->setCurrentIndex(kSearchingPage);
    time_t start = RangeStart();
    time_t end = ReadTime(m_endBox->Date(), m_endBox->Time());
    emit sigStartSearch(m_device, start, end);
}

void AlarmMessageView::OnSearchFinished(bool isSuc, YK::Protocol::Device::Alarm::MsgList msgList)
{
    // Kept aside because the flag is reset before the page is chosen: a failed request for more
    // must leave the held results on view, whereas a failed new search shows the empty page.
    const bool wasLoadingMore = m_loadingMore;
    if (m_loadingMore) {
        StopLoadingBar();
        m_loadingMore = false;
        // The range ends at the last held alarm, so the device may report held ones again.
        for (auto& msg : msgList) {
            if (m_heldIds.contains(msg.alarmId))
                continue;
            // Each appended id is recorded at once, so a repeat within the same answer is skipped
            // too. With 12 and 11 held, an answer of 11 and 10 adds only 10.
            m_heldIds.insert(msg.alarmId);
            m_results.push_back(std::move(msg));
        }
    } else {
        m_searchButton->setDisabled(false);
        // Tiles go together with the results they stand for, as the index captured by each tile's
        // lambda would otherwise point into another list.
        m_tiles.clear();
        m_tilesShown = 0;
        m_results = std::move(msgList);
        m_heldIds.clear();
        for (const auto& msg : m_results)
            m_heldIds.insert(msg.alarmId);
        // Moving the bar can call OnResultsScrolled; m_tilesShown is already 0, so that call
        // returns without asking for more.
        m_scrollArea->verticalScrollBar()->setValue(0);
    }
    if (isSuc) {
        m_stack->setCurrentIndex(kResultsPage);
        ShowMoreTiles();
    } else if (!wasLoadingMore) {
        m_stack->setCurrentIndex(kEmptyPage);
    }
}

void AlarmMessageView::ShowMoreTiles()
{
    // Continues after the tiles already shown and stops at the end of the results: with 12 shown,
    // a step of 9 and 15 held, 12 to 14 would be added.
    const int end = qMin(int(m_results.size()), m_tilesShown + kTilesPerStep);
    for (int i = m_tilesShown; i < end; ++i) {
        auto tile = QSharedPointer<SearchMsgItem>::create(m_results[size_t(i)], m_content);
        m_grid->addWidget(tile.data(), i / kColumns, i % kColumns);
        // The index is captured by value and stays right because results are only appended while
        // the tile exists.
        connect(tile.data(), &SearchMsgItem::sigShowAlarmPic, this,
                [this, i](YK::Protocol::Device::Alarm::Msg msg) { ShowAlarmPic(i, std::move(msg)); });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        tile->show();
        m_tiles << tile;
    }
    m_tilesShown = qMax(m_tilesShown, end);
    FitContent();
}

void AlarmMessageView::FitContent()
{
    if (m_tilesShown <= 0)
        return;
    const int width = m_tilesShown < kColumns ? kTileStepX * m_tilesShown + kGridMargin : kFullRowWidth;
    // Rounds up so a part-filled row counts as a whole one. Two rows make a height of 122 * 2 + 20
    // = 264 px, and a visible loading bar adds 30 + 20 for 314.
    const int rows = (m_tilesShown + kColumns - 1) / kColumns;
    int height = kTileStepY * rows + kGridMargin;
    if (m_loadingBar->isVisible())
        height += kLoadingBarHeight + kGridMargin;
    m_content->setFixedSize(width, height);
}

void AlarmMessageView::StopLoadingBar()
{
    m_grid->removeWidget(m_loadingBar);
    m_loading->Stop();
    // Hidden before FitContent, which adds the bar's height for as long as it is visible.
    m_loadingBar->hide();
    FitContent();
}

void AlarmMessageView::OnResultsScrolled(int value)
{
    // Acts only at the very bottom, with tiles on view and no request for more under way.
    if (value != m_scrollArea->verticalScrollBar()->maximum() || m_loadingMore || m_tilesShown == 0 ||
        m_results.empty())
        return;
    // Results already held are shown before the device is asked again.
    if (m_tilesShown < int(m_results.size())) {
        ShowMoreTiles();
        return;
    }
    // Set before the content is resized, so a scroll signal raised by that resizing returns at the
    // test above.
    m_loadingMore = true;
    time_t start = RangeStart();
    // Paging goes back in time: the start stays and the end moves to the last held alarm, which
    // relies on the list running from newest to oldest. Milliseconds are cut to whole seconds, so
    // 5400 becomes 5.
    time_t end = time_t(m_results.back().alarmTimeMs / 1000);
    m_loading->Start();
    m_loadingBar->show();
    // One row past the quotient is below the last tile whether or not its row is full: 6 tiles in
    // rows of 3 fill rows 0 and 1, and the bar goes into row 3.
    m_grid->addWidget(m_loadingBar, m_tilesShown / kColumns + 1, 1);
    FitContent();
    emit sigStartSearch(m_device, start, end);
}

QString AlarmMessageView::CacheFileOf(const YK::Protocol::Device::Alarm::Msg& msg) const
{
    return AlarmPicFiles::CacheFile(m_cachePath, msg.deviceId, quint64(msg.alarmId));
}

void AlarmMessageView::ShowAlarmPic(int index, YK::Protocol::Device::Alarm::Msg msg)
{
    // Set before ShowPicture, because OnAlarmPicFinished compares the finished request with this
    // index.
    m_curIndex = index;
    const QString title = ViewerTitleOf(msg.type) + QStringLiteral(" (ID:%1)").arg(msg.deviceId);
    const QString time = QString::fromStdString(msg.time);
    // The previous and next steps arrive here from within the viewer's own signal, so a visible
    // viewer is reused; replacing it would delete the sender during its call.
    if (m_viewer && m_viewer->isVisible()) {
        ShowPicture(msg);
        m_viewer->SetInfoText(time, title);
        m_viewer->raise();
        return;
    }
    if (m_viewer)
        m_viewer->close();
    m_viewer = QSharedPointer<AlarmPicShowView>::create(time, title, nullptr);
    m_viewer->ShowDelBtn(false);
    // Modality and window flags are set while the viewer is still hidden, as they take effect when
    // it is shown.
    m_viewer->setWindowModality(Qt::ApplicationModal);
    m_viewer->setWindowFlags(m_viewer->windowFlags() | Qt::Dialog);
    m_viewer->show();
    m_viewer->raise();
    ShowPicture(msg);
    AlarmPicShowView* viewer = m_viewer.data();
    // These connections end with the viewer they belong to, so each new viewer needs its own.
    connect(viewer, &AlarmPicShowView::sigDownloadPic, this, &AlarmMessageView::SaveAlarmPicAs);
    connect(viewer, &AlarmPicShowView::sigShowPrePic, this, &AlarmMessageView::ShowPrevAlarmPic);
    connect(viewer, &AlarmPicShowView::sigShowNextPic, this, &AlarmMessageView::ShowNextAlarmPic);
    connect(this, &QYkWidget::Window::closed, viewer, &QWidget::close);
    // The sender here outlives the viewers, so connecting again for each one would show the hint
    // several times. The lambda looks up m_viewer when it runs and thus reaches the current one.
    if (!m_saveHintConnected) {
        m_saveHintConnected = true;
        connect(m_saveFileSystem.get(), &SaveFileSystem::sigSaveImageFinish, this, [this](bool isSuc) {
            if (m_viewer)
                m_viewer->ShowSaveHint(isSuc);
        });
    }
}

void AlarmMessageView::ShowPicture(const YK::Protocol::Device::Alarm::Msg& msg)
{
    const QString file = CacheFileOf(msg);
    if (QFile::exists(file)) {
        m_viewer->SetPicPath(file);
        return;
    }
    // Only one picture is fetched at a time. A request made meanwhile is not lost: m_curIndex
    // already names the wanted alarm, and OnAlarmPicFinished asks for it when the running fetch
    // succeeds.
    if (m_isGettingAlarmPic)
        return;
    m_isGettingAlarmPic = true;
    // Remembered because the answer carries picture data, while the cache file is named after the
    // alarm that was asked for.
    m_requestedMsg = msg;
    m_viewer->StartGet();
    emit sigGetAlarmPic(msg, m_device);
}

void AlarmMessageView::OnAlarmPicFinished(bool isSuc, YK::Protocol::Device::Alarm::Pic pic)
{
    // Cleared first, so that ShowPicture at the end can start the next fetch.
    m_isGettingAlarmPic = false;
    if (!m_viewer)
        return;
    if (!isSuc) {
        m_viewer->StopGet(false);
        return;
    }
    const QString file = CacheFileOf(m_requestedMsg);
    if (!AlarmPicFiles::WriteCacheFile(file, pic.data)) {
        qWarning() << "alarm picture cache not writable";
        m_viewer->StopGet(false);
        return;
    }
    // Compares the alarm ids and not the indexes, since the user may have moved to another entry
    // while the picture was on its way.
    const bool current = m_curIndex >= 0 && m_curIndex < int(m_results.size()) &&
                         m_results[size_t(m_curIndex)].alarmId == m_requestedMsg.alarmId;
    if (current) {
        m_viewer->SetPicPath(file);
        m_viewer->StopGet(true);
        return;
    }
    // The user moved on meanwhile: the picture belongs to another header.
    m_viewer->StopGet(true);
    if (m_curIndex >= 0 && m_curIndex < int(m_results.size()))
        ShowPicture(m_results[size_t(m_curIndex)]);
}

int AlarmMessageView::CurrentResultIndex() const
{
    if (m_curIndex < 0 || m_curIndex >= int(m_results.size()))
        return -1;
    const auto& current = m_results[size_t(m_curIndex)];
    // The search cannot run off the end, because the current entry matches itself; with equal
    // device and time the first match is taken.
    const auto found = std::find_if(m_results.begin(), m_results.end(), [&](const auto& msg) {
        return msg.deviceId == current.deviceId && msg.alarmTimeMs == current.alarmTimeMs;
    });
    return int(found - m_results.begin());
}

void AlarmMessageView::ShowPrevAlarmPic()
{
    const int at = CurrentResultIndex();
    if (!m_viewer || at < 0)
        return;
    // Stepping back makes the other direction available again, even when the first entry is
    // reached and only the hint appears.
    m_viewer->SetNextEnabled(true);
    if (at == 0) {
        m_viewer->ShowNoMoreHint();
        return;
    }
    // Emitted on behalf of the neighbouring tile, so the step takes the same way as a click on it
    // and ShowAlarmPic receives that tile's index.
    emit m_tiles.at(at - 1)->sigShowAlarmPic(m_results[size_t(at - 1)]);
}

void AlarmMessageView::ShowNextAlarmPic()
{
    const int at = CurrentResultIndex();
    if (!m_viewer || at < 0)
        return;
    m_viewer->SetPreEnabled(true);
    // Results can be held without a tile yet, so both lists limit the step: with 40 results and 20
    // tiles, entry 19 gives the hint.
    if (at + 1 >= int(m_results.size()) || at + 1 >= m_tiles.size()) {
        m_viewer->ShowNoMoreHint();
        return;
    }
    emit m_tiles.at(at + 1)->sigShowAlarmPic(m_results[size_t(at + 1)]);
}

void AlarmMessageView::SaveAlarmPicAs()
{
    // During a fetch the file for the current entry may not exist yet, so nothing is saved until
    // it ends.
    if (m_isGettingAlarmPic || m_curIndex < 0 || m_curIndex >= int(m_results.size()))
        return;
    const QString name = m_chooseSaveFile(nullptr, tr("另存为"), AlarmPicFiles::ProposedSaveName(),
                                          tr("JPG文件(*.jpg)"));
    // An empty name means the file dialog was cancelled.
    if (name.isEmpty())
        return;
    // The picture is read from the cache file here and handed over as an image; the outcome
    // returns through sigSaveImageFinish and appears as a hint in the viewer.
    emit sigSavePic(QImage(CacheFileOf(m_results[size_t(m_curIndex)])), name);
}
