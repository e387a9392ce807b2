/*
 * Shows downloads as rows in a window that switches between an empty page and a list page.
 * AddDownload enters a row in m_rows and in the list layout, and DownloadProgress later finds it
 * by id. m_rows keeps finished rows too, while m_downloadNum rises with a new row and falls when a
 * row finishes or is cancelled unfinished. Changes of that number emit downloadNumChanged, whose
 * slot UpdatePage picks the page and sets the clear button. Cancelling drops the row and emits
 * sigCancelDownload; the transfer itself is not touched here.
 */
#include "DownloadView.h"

#include "DownloadProgressBar.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Image.h"
#include "widgets/SLayout.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QIcon>

#include <algorithm>

namespace {
constexpr int kWindowWidth = 720;
constexpr int kWindowHeight = 537;
constexpr int kListWidth = kWindowWidth - 20;
// Each row is 80 high with a spacing of 2; the margins add 10 + 10, less one spacing.
constexpr int kRowPitch = 82;
constexpr int kListFrame = 18;
constexpr int kEmptyPage = 0;
constexpr int kListPage = 1;
}  // namespace

DownloadView::DownloadView(QWidget* parent) : QYkWidget::Window(QSize(700, 517), parent)
{
    setWindowIcon(QIcon(QStringLiteral(":/UI/icon.ico")));
    setWindowTitle(tr("下载管理"));
    SetBackgroundColor(QStringLiteral("#ffffff"));
    QWidget::setFixedSize(kWindowWidth, kWindowHeight);
    auto* column = new QYkWidget::VBLayout;
    AddLayout(column);

    m_titleBar = new QYkWidget::TitleBar(tr("下载管理"), 16, 318, QString(), QString(), QString(),
                                         QStringLiteral(":/UI/top_btn_close.png"), 20, this);
    m_titleBar->setFixedHeight(48);
    m_titleBar->SetTitleBold();
    m_titleBar->SetBackgroundColor(QStringLiteral("#F4F7F9"));
    AddMoveWidget(m_titleBar);
    column->addWidget(m_titleBar);

    QWidget* emptyPage = MakeEmptyPage();
    QWidget* listPage = MakeListPage();
    m_stack = new QYkWidget::SLayout;
    // The order of these two calls fixes the page indexes: the first page added gets 0
    // (kEmptyPage), the second 1 (kListPage).
    m_stack->addWidget(emptyPage);
    m_stack->addWidget(listPage);
    m_stack->setCurrentIndex(kEmptyPage);
    column->addLayout(m_stack);
    column->addWidget(MakeBottomBar());

    // m_clearButton is created by MakeBottomBar, so this connection has to come after that call.
    connect(m_clearButton, &QAbstractButton::clicked, this, &DownloadView::ClearAll);
    // Closing only hides the window; rows and running downloads stay as they are.
    connect(m_titleBar, &QYkWidget::TitleBar::sigClose, this, [this] {
        hide();
        emit hided();
    });
    connect(this, &DownloadView::downloadNumChanged, this, &DownloadView::UpdatePage);
}

QWidget* DownloadView::MakeEmptyPage()
{
    auto* page = new QYkWidget::Widget(this);
    page->SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* column = new QYkWidget::VBLayout(page);
    column->addItem(new QYkWidget::VSItem(93));

    auto* picture = new QYkWidget::Image(page);
    picture->setFixedSize(214, 107);
    picture->SetImage(QStringLiteral(":/UI/download_img_imagenull.png"));
    auto* pictureRow = new QYkWidget::HBLayout;
    pictureRow->addWidget(picture);
    column->addLayout(pictureRow);
    column->addItem(new QYkWidget::VSItem(40));

    auto* text = new QYkWidget::Text(tr("暂无下载记录!"), page);
    text->setObjectName(QStringLiteral("emptyText"));
    text->SetColor(QColor(QStringLiteral("#666666")));
    text->SetFontSize(14);
    auto* textRow = new QYkWidget::HBLayout;
    textRow->addWidget(text);
    column->addLayout(textRow);
    column->addItem(new QYkWidget::FSItem);
    return page;
}

QWidget* DownloadView::MakeListPage()
{
    auto* page = new QYkWidget::Widget(this);
    auto* column = new QYkWidget::VBLayout(page);
    auto* scrollArea = new ScrollArea(page);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setFixedWidth(kListWidth);
    column->addWidget(scrollArea);

    m_listWidget = new QYkWidget::Widget;
    m_listWidget->setObjectName(QStringLiteral("downloadList"));
    m_listWidget->setFixedWidth(kListWidth);
    m_listWidget->SetBackgroundColor(QStringLiteral("#ffffff"));
    m_listLayout = new QYkWidget::VBLayout(m_listWidget);
    m_listLayout->setContentsMargins(20, 10, 20, 10);
    m_listLayout->setSpacing(2);
    // AddDownload inserts rows at index 0, so this item stays last, below all of them.
    m_listLayout->addItem(new QYkWidget::FSItem);
    scrollArea->setWidget(m_listWidget);
    return page;
}

QWidget* DownloadView::MakeBottomBar()
{
    auto* bar = new QYkWidget::Widget(this);
    bar->setFixedSize(700, 60);
    bar->SetBackgroundColor(QStringLiteral("#F3F3F3"));
    auto* row = new QYkWidget::HBLayout(bar);
    row->addItem(new QYkWidget::FSItem);
    m_clearButton = new QYkWidget::TButton(tr("一键清除"), bar);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->SetFlat(true, true);
    // The list starts empty, so there is nothing to clear; UpdatePage enables the button with the
    // first download.
    m_clearButton->SetDisabled(true, true);
    m_clearButton->setFixedSize(98, 32);
    m_clearButton->SetRadius(16);
    row->addWidget(m_clearButton);
    row->addItem(new QYkWidget::HSItem(23));
    return bar;
}

void DownloadView::AddDownload(int downloadId, QString fileName)
{
    auto* row = new DownloadProgressBar(downloadId, fileName, this);
    row->SetStateText(tr("等待中"));
    connect(row, &DownloadProgressBar::sigCancelDownload, this, &DownloadView::OnRowCancelled);
    connect(row, &DownloadProgressBar::sigOpenFile, this, [this](QString& name) { emit sigOpenFile(name); });
    connect(row, &DownloadProgressBar::sigDelFile, this, &DownloadView::sigDelFile);
    // Index 0 puts the newest download at the top.
    m_listLayout->insertWidget(0, row);
    m_rows.insert(downloadId, row);
    UpdateListHeight();
    // Comes last because it runs UpdatePage through the signal, which reads m_rows as well as the
    // number.
    ChangeDownloadNum(+1);
}

void DownloadView::RemoveDownload(int downloadId)
{
    // take gives null for an unknown id, so a repeated removal does nothing.
    DownloadProgressBar* row = m_rows.take(downloadId);
    if (!row)
        return;
    row->close();
    row->deleteLater();
    UpdateListHeight();
    if (m_rows.isEmpty())
        m_stack->setCurrentIndex(kEmptyPage);
}

void DownloadView::ClearAll()
{
    if (m_rows.isEmpty())
        return;
    // Works on a copy of the ids, sorted from the highest down: 2, 7 and 5 are cancelled as 7, 5,
    // 2.
    QList<int> ids = m_rows.keys();
    std::sort(ids.begin(), ids.end(), std::greater<int>());
    for (int id : qAsConst(ids)) {
        emit sigCancelDownload(id);
        DownloadProgressBar* row = m_rows.value(id);
        // Taking the row out of the layout does not delete it; deleteLater does that once control
        // is back in the event loop.
        m_listLayout->removeWidget(row);
        row->close();
        row->deleteLater();
    }
    m_listWidget->setFixedHeight(0);
    m_rows.clear();
    // Rows and number are both emptied before the one signal, since UpdatePage would keep the list
    // page if either were left.
    m_downloadNum = 0;
    emit downloadNumChanged();
}

void DownloadView::DownloadProgress(int curSize, int sumSize, int downloadId)
{
    // Progress can still arrive for a row that was cancelled or cleared; value then gives null and
    // the report is dropped.
    DownloadProgressBar* row = m_rows.value(downloadId);
    if (!row)
        return;
    // A download may report its end more than once; it stops counting when its row finishes.
    const bool wasFinished = row->IsFinished();
    row->SetProgress(curSize, sumSize);
    if (!wasFinished && row->IsFinished())
        ChangeDownloadNum(-1);
}

void DownloadView::OnRowCancelled(int downloadId)
{
    DownloadProgressBar* row = m_rows.take(downloadId);
    if (!row)
        return;
    // A finished row was already subtracted in DownloadProgress; taking it off again would leave
    // the number one too low.
    if (!row->IsFinished())
        ChangeDownloadNum(-1);
    // The row closed itself and is still inside its own signal.
    row->deleteLater();
    UpdateListHeight();
    // The row has left m_rows by now, so a RemoveDownload for the same id from a connected slot
    // returns at once.
    emit sigCancelDownload(downloadId);
    // Dropping a finished row changes no number and so does not run UpdatePage; the page has to be
    // switched here.
    if (m_rows.isEmpty())
        m_stack->setCurrentIndex(kEmptyPage);
}

void DownloadView::setDownloadNum(int downloadNum)
{
    m_downloadNum = downloadNum;
    emit downloadNumChanged();
}

void DownloadView::ChangeDownloadNum(int delta)
{
    setDownloadNum(m_downloadNum + delta);
}

void DownloadView::UpdateListHeight()
{
    // Three rows give 3 * 82 + 18 = 264: 240 for the rows, 4 for the two gaps and 20 for the
    // margins.
    m_listWidget->setFixedHeight(m_rows.size() * kRowPitch + kListFrame);
}

void DownloadView::UpdatePage()
{
    // Finished rows alone keep the list page: with one finished download the number is 0, but
    // m_rows still holds its row.
    const bool hasDownloads = m_downloadNum != 0 || !m_rows.isEmpty();
    m_stack->setCurrentIndex(hasDownloads ? kListPage : kEmptyPage);
    m_clearButton->SetDisabled(!hasDownloads, false);
}
