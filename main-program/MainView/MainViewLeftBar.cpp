// The left bar: five page entries with their hint bubbles, the download button, and the page
// switches they make.
#include "MainView.h"

#include "LeftBtnHintWidget.h"
#include "NumHintWidget.h"
#include "SwitchTButton.h"
#include "TextHintWidget.h"
#include "widgets/ITButton.h"
#include "widgets/TButton.h"
#include "widgets/HBLayout.h"
#include "widgets/IButton.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QStackedLayout>

#include <algorithm>

namespace {
// Also the side of each square cell, so the bar and its cells keep the same width.
constexpr int kBarWidth = 60;
// Despite the name, this is compared with a device's entry in m_recordingSeconds: at 9 the cloud
// page is refused, at 10 it may open.
constexpr int kRecordingsBeforePause = 10;
const char* const kBarColor = "#0080FF";
const char* const kSelectedColor = "#0073E5";

// The hint is kept untranslated; tr() looks it up in the "MainView" context when the bubble is
// made.
struct EntryLook {
    const char* hint;
    const char* selected;
    const char* unselected;
};

// The row number is also the button's position in m_leftBarCells and the value the click switch
// compares with LeftHome, LeftMessages and the rest. A new or moved row therefore has to match
// that enum and LeftBarEntryCount.
const EntryLook kEntries[] = {
    {QT_TRANSLATE_NOOP("MainView", "首页"), ":/UI/left_btn_home_sel.png", ":/UI/left_btn_home_unsel.png"},
    {QT_TRANSLATE_NOOP("MainView", "消息中心"), ":/UI/left_btn_new_sel.png", ":/UI/left_btn_new_unsel.png"},
    {QT_TRANSLATE_NOOP("MainView", "我的文件"), ":/UI/left_btn_documents_sel.png",
     ":/UI/left_btn_documents_unsel.png"},
    {QT_TRANSLATE_NOOP("MainView", "云服务"), ":/UI/left_btn_cloud_sel.png", ":/UI/left_btn_cloud_unsel.png"},
    {QT_TRANSLATE_NOOP("MainView", "设置"), ":/UI/left_btn_set_sel.png", ":/UI/left_btn_set_unsel.png"},
};

// The point is in the main window's coordinates, because the bubble is the window's child. Index 0
// gives (32, 128), index 1 gives (32, 189) and index 4 gives (32, 372). The numbers are fixed and
// do not follow the layout, so a change to the bar's spacing needs a change here too.
QPoint HintPosition(int index)
{
    return QPoint(32, 128 + 61 * index);
}

// The cell is made without a parent; the layout it is added to takes it over, as the row inside
// does with the button.
QYkWidget::Widget* MakeCell(QYkWidget::IButton* button)
{
    auto* cell = new QYkWidget::Widget;
    cell->setFixedSize(kBarWidth, kBarWidth);
    cell->SetBackgroundColor(QString::fromLatin1(kBarColor));
    auto* row = new QYkWidget::HBLayout(cell);
    row->addWidget(button);
    return cell;
}
}  // namespace

void MainView::InitLeftBar()
{
    auto* bar = new QYkWidget::Widget;
    // LeaveFullScreen finds the bar by this name to show it again.
    bar->setObjectName(QStringLiteral("leftBar"));
    bar->SetBackgroundColor(QString::fromLatin1(kBarColor));
    bar->setFixedWidth(kBarWidth);
    auto* column = new QYkWidget::VBLayout(bar);
    column->addItem(new QYkWidget::VSItem(20));
    for (int i = 0; i < LeftBarEntryCount; ++i) {
        const EntryLook& look = kEntries[i];
        // The image order matters: 0 is unselected and 1 is selected, as UpdateLeftBarColors picks
        // them.
        auto* button = new QYkWidget::IButton(
            QStringList{QString::fromLatin1(look.unselected), QString::fromLatin1(look.selected)});
        button->setObjectName(QStringLiteral("leftBarButton%1").arg(i));
        QYkWidget::Widget* cell = MakeCell(button);
        column->addWidget(cell);
        // Appending in loop order keeps list position, entry index and kEntries row equal, which
        // LeftBarIndexOf relies on.
        m_leftBarCells.append({button, cell});
        connect(button, &QYkWidget::IButton::clicked, this, &MainView::OnLeftBarButtonClicked);
        connect(button, &QYkWidget::IButton::sigShowHint, this, &MainView::OnLeftBarButtonHover);
    }
    column->addStretch(1);
    // The download button stays out of m_leftBarCells: it opens a separate window, so it is never
    // drawn as selected and has no hint bubble.
    m_downloadButton = new QYkWidget::IButton(QStringLiteral(":/UI/left_btn_download.png"));
    m_downloadButton->setObjectName(QStringLiteral("downloadButton"));
    column->addWidget(MakeCell(m_downloadButton));
    m_bodyLayout->addWidget(bar);

    connect(this, &MainView::leftBarCurSelChanged, this, &MainView::UpdateLeftBarColors);
    connect(m_downloadButton, &QYkWidget::IButton::clicked, this, &MainView::ShowDownloadView);
    // A plain assignment emits nothing, so the first colours come from the direct call that
    // follows.
    m_leftBarCurSel = LeftHome;
    UpdateLeftBarColors();
}

// Gives -1 for a button that is not in the list, and for the null sender() of a slot called
// directly; both callers return on it.
int MainView::LeftBarIndexOf(QObject* button) const
{
    const auto found = std::find_if(m_leftBarCells.cbegin(), m_leftBarCells.cend(),
                                    [button](const LeftBarCell& c) { return c.button == button; });
    return found == m_leftBarCells.cend() ? -1 : int(found - m_leftBarCells.cbegin());
}

void MainView::OnLeftBarButtonHover(bool isShow)
{
    const int index = LeftBarIndexOf(sender());
    if (index < 0)
        return;
    // The old bubble closes on entering as well as on leaving, so moving straight from one entry
    // to the next does not leave two open.
    if (m_leftBarHint)
        m_leftBarHint->close();
    if (!isShow)
        return;
    m_leftBarHint = new LeftBtnHintWidget(tr(kEntries[index].hint), this);
    m_leftBarHint->move(HintPosition(index));
    m_leftBarHint->raise();
    m_leftBarHint->show();
}

// Repaints all the cells from m_leftBarCurSel, so whoever changes the selection need not know
// which cell was lit before.
void MainView::UpdateLeftBarColors()
{
    for (int i = 0; i < m_leftBarCells.size(); ++i) {
        const bool selected = i == m_leftBarCurSel;
        m_leftBarCells[i].button->SetImageIndex(selected ? 1 : 0);
        m_leftBarCells[i].cell->SetBackgroundColor(QString::fromLatin1(selected ? kSelectedColor : kBarColor));
    }
}

void MainView::OnLeftBarButtonClicked()
{
    const int index = LeftBarIndexOf(sender());
    // A click on the entry already selected does nothing, so it does not reload that page.
    if (index < 0 || index == m_leftBarCurSel)
        return;
    // The cloud entry can still be refused after the bar has moved on, and then the selection
    // returns to this one.
    const int previous = m_leftBarCurSel;
    // The bar recolours before the page switches.
    setLeftBarCurSel(index);
    switch (index) {
    case LeftHome:
        ShowHomePages();
        break;
    case LeftMessages:
        ShowMessagePage();
        break;
    case LeftFiles:
        ShowMyFilePage();
        break;
    case LeftCloud:
        OpenCloudPage(previous);
        break;
    case LeftSettings:
        // The left stack keeps its page.
        m_rightStack->setCurrentIndex(SetPage);
        break;
    }
}

void MainView::ShowHomePages()
{
    // Has to be read before the stack switches. The settings entry leaves the left stack alone, so
    // going from cloud to settings to home still finds the cloud list here and resumes the
    // preview.
    if (m_leftStack->currentIndex() == CloudDevListPage)
        emit sigContinuePreview();
    m_leftStack->setCurrentIndex(DevListPage);
    m_rightStack->setCurrentIndex(PreviewPage);
    m_devInfoBackButton->hide();
    if (m_previewTabs->currentIndex() != 0)
        m_previewTabs->SetCurrentIndex(0);
}

void MainView::ShowMessagePage()
{
    if (m_unreadBadge)
        m_unreadBadge->hide();
    m_leftStack->setCurrentIndex(MessageListPage);
    // With no filter the whole list is asked for, otherwise the messages of the chosen id. Both
    // use the page number as it was left, so coming back does not jump to the start.
    if (m_messageFilter.isEmpty())
        emit sigGetMessageList(m_messagePageNum);
    else
        emit sigSelectFromId(m_messageFilter.toInt(), m_messagePageNum);
    emit sigGetMessageIdList();
}

void MainView::ShowMyFilePage()
{
    m_leftStack->setCurrentIndex(MyFilePage);
    // Pages 0 and 2 are the pictures and their empty page; the page starts on pictures.
    const int shown = m_myFileStack ? m_myFileStack->currentIndex() : 0;
    if (shown == 0 || shown == 2)
        emit sigGetMyPicList();
    else
        emit sigGetMyVideoList();
}

void MainView::OpenCloudPage(int previous)
{
    if (m_recordingDevs.empty()) {
        EnterCloudPage();
        return;
    }
    // Without an answer the selection goes back, so the entry can be chosen again.
    AskRecordingQuestion([this, previous] { OnCloudPageConfirmed(previous); },
                         [this, previous] {
                             // If another entry was selected while the question was open, that
                             // newer choice stays.
                             if (m_leftBarCurSel == LeftCloud)
                                 setLeftBarCurSel(previous);
                         });
}

// Runs after a "yes". All recordings are checked before one is stopped: with devices at 12 and 9
// seconds, the 9 refuses the page and both go on recording. A device without an entry in
// m_recordingSeconds counts as 0 and refuses too.
void MainView::OnCloudPageConfirmed(int previous)
{
    for (int devId : m_recordingDevs) {
        if (m_recordingSeconds.value(devId) < kRecordingsBeforePause) {
            ShowRecordMinHint();
            // The question counts as answered by now, so its no-answer path will not put the
            // selection back; it has to happen here.
            setLeftBarCurSel(previous);
            return;
        }
    }
    StopAllRecordings();
    EnterCloudPage();
}

// The common end of both ways in, reached with no recording running or after they were stopped.
// Its sigPausePreview is the counterpart of the sigContinuePreview in ShowHomePages.
void MainView::EnterCloudPage()
{
    m_devInfoBackButton->hide();
    m_devInfoSaveButton->hide();
    ResetCloudPages();
    emit sigGetCloudDevList(m_accessToken, m_userId);
    m_leftStack->setCurrentIndex(CloudDevListPage);
    m_rightStack->setCurrentIndex(CloudShowPage);
    // Pop-ups that close on a press in the window close now too.
    emit sigMousePress();
    emit sigPausePreview();
}

void MainView::ShowRecordMinHint()
{
    // Centres the hint by the grid's size alone: a grid 1000 wide and a hint 200 wide give x =
    // 400. The result is relative to the hint's parent, and the grid's own position is not added.
    m_recordMinHint->move((m_previewGrid->width() - m_recordMinHint->width()) / 2,
                          (m_previewGrid->height() - m_recordMinHint->height()) / 2);
    m_recordMinHint->raise();
    m_recordMinHint->ShowHint();
}
