/*
 * Lays out one download as a row and moves it from running to finished as progress comes in.
 * SetProgress is the driver: it works out the percentage and the bar's fill, and calls Finish when
 * the download is complete, which swaps the cancel button for the folder and delete buttons. The
 * row does no file work; its buttons send the id or the shown name to the owner. SetStateText may
 * put up another state text, which the first real progress replaces.
 */
#include "DownloadProgressBar.h"

#include "ProgressBar.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Image.h"
#include "widgets/OffscreenPainter.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

namespace {

QYkWidget::Text* RowText(const QString& text, int px, const char* color, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(px);
    label->SetColor(QColor(color));
    return label;
}

// A row of the widget and a fixed-height gap, which keeps the row as high as the gap.
QYkWidget::HBLayout* RowWithGap(QWidget* widget, int gap)
{
    auto* row = new QYkWidget::HBLayout;
    row->addWidget(widget);
    row->addItem(new QYkWidget::VSItem(gap));
    return row;
}

}  // namespace

DownloadProgressBar::DownloadProgressBar(int downloadId, QString name, QWidget* parent)
    : QWidget(parent), m_downloadId(downloadId)
{
    // Thumbnail, text block and their gaps take 10 + 60 + 10 + 260 = 340 of the 660, leaving 320
    // for the bar and the buttons.
    setFixedSize(660, 80);

    m_thumbnail = new QYkWidget::Image(this);
    m_thumbnail->setFixedSize(60, 60);
    m_thumbnail->SetImage(QStringLiteral(":/UI/download_icon_thumbnail.png"));

    auto* texts = new QWidget(this);
    texts->setFixedWidth(260);
    m_nameText = RowText(name, 14, "#999999", texts);
    m_percentText = RowText(QStringLiteral("0%"), 14, "#0080FF", texts);
    // Object names are what findChild and style sheets search by, so renaming one can break a
    // lookup without a compile error.
    m_nameText->setObjectName(QStringLiteral("nameText"));
    m_percentText->setObjectName(QStringLiteral("percentText"));
    auto* textColumn = new QYkWidget::VBLayout(texts);
    // The fixed gaps and row heights add up to 18 + 12 + 12 + 18 = 60 of the 80; the flexible item
    // between name and percentage absorbs the rest.
    textColumn->addItem(new QYkWidget::VSItem(18));
    textColumn->addLayout(RowWithGap(m_nameText, 12));
    textColumn->addItem(new QYkWidget::FSItem);
    textColumn->addLayout(RowWithGap(m_percentText, 12));
    textColumn->addItem(new QYkWidget::VSItem(18));

    m_bar = new ProgressBar(this);
    m_stateText = RowText(tr("下载中"), 12, "#F4A82F", this);
    m_stateText->setObjectName(QStringLiteral("stateText"));
    auto* barColumn = new QYkWidget::VBLayout;
    barColumn->addItem(new QYkWidget::VSItem(37));
    barColumn->addLayout(RowWithGap(m_bar, 6));
    barColumn->addItem(new QYkWidget::VSItem(6));
    barColumn->addLayout(RowWithGap(m_stateText, 12));
    barColumn->addItem(new QYkWidget::FSItem);

    auto* buttons = new QYkWidget::Widget(this);
    m_folderButton = new QYkWidget::IButton(QStringLiteral(":/UI/download_btn_folder.png"), buttons);
    m_deleteButton = new QYkWidget::IButton(QStringLiteral(":/UI/download_btn_delete.png"), buttons);
    m_cancelButton = new QYkWidget::IButton(QStringLiteral(":/UI/download_btn_Cancel.png"), buttons);
    m_folderButton->setObjectName(QStringLiteral("folderButton"));
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // A running row offers only cancel; these two stay out of the layout until Finish shows them.
    m_folderButton->hide();
    m_deleteButton->hide();
    auto* buttonRow = new QYkWidget::HBLayout(buttons);
    buttonRow->addItem(new QYkWidget::FSItem);
    buttonRow->addWidget(m_folderButton);
    buttonRow->addItem(new QYkWidget::HSItem(20));
    buttonRow->addWidget(m_deleteButton);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addItem(new QYkWidget::HSItem(12));

    auto* row = new QYkWidget::HBLayout(this);
    row->addItem(new QYkWidget::HSItem(10));
    row->addWidget(m_thumbnail);
    row->addItem(new QYkWidget::HSItem(10));
    row->addWidget(texts);
    row->addLayout(barColumn);
    row->addWidget(buttons);

    connect(m_cancelButton, &QAbstractButton::clicked, this, &DownloadProgressBar::OnCancel);
    connect(m_folderButton, &QAbstractButton::clicked, this, &DownloadProgressBar::OnOpenFolder);
    // Only reports the wish: the row stays visible until its owner removes it.
    connect(m_deleteButton, &QAbstractButton::clicked, this, [this] { emit sigDelFile(m_downloadId); });
}

void DownloadProgressBar::SetStateText(const QString& text)
{
    m_stateText->SetText(text);
}

void DownloadProgressBar::SetProgress(int cur, int total)
{
    // Sizes of ordinary recordings pass 21 MB, where cur x 100 no longer fits in 32 bits.
    qint64 percentage = 0;
    // Tested before any division, so equal values finish the row even when both are 0. The other
    // branch needs a positive total, which keeps the divisor from being 0.
    if (cur == total) {
        Finish();
        percentage = 100;
        // The bar's value is a width in pixels, not a percentage, so its own width means full.
        m_bar->SetValue(m_bar->width());
    } else if (cur != 0 && total > 0) {
        // Whole percent, rounded down: 50 of 200 gives 25, and 199 of 200 gives 99, so rounding
        // never finishes a row early.
        percentage = static_cast<qint64>(cur) * 100 / total;
        if (percentage == 100)
            Finish();
        // Happens once, at the first non-zero progress that reaches this branch; the flag is not
        // set again, so a text set later through SetStateText is not overwritten by ordinary
        // progress.
        if (m_waiting) {
            m_stateText->SetText(tr("下载中"));
            m_waiting = false;
        }
        // A size past the total fills the bar and no more.
        const qint64 fill = static_cast<qint64>(cur) * m_bar->width() / total;
        m_bar->SetValue(static_cast<int>(qBound<qint64>(0, fill, m_bar->width())));
    }
    m_percentText->SetText(QStringLiteral("%1%").arg(percentage));
}

// Repeating the call is harmless, as it sets the same values again; nothing in the class turns a
// finished row back into a running one.
void DownloadProgressBar::Finish()
{
    m_finished = true;
    m_folderButton->show();
    m_deleteButton->show();
    m_cancelButton->hide();
    m_stateText->SetText(tr("下载完成"));
}

void DownloadProgressBar::OnCancel()
{
    // The row is still used after this signal, so a directly connected receiver that removes it
    // needs deleteLater rather than delete.
    emit sigCancelDownload(m_downloadId);
    close();
}

void DownloadProgressBar::OnOpenFolder()
{
    // The signal takes a non-const reference, which a temporary cannot bind to. A receiver's
    // change to the name ends in this local copy and does not reach the label.
    QString name = m_nameText->GetText();
    emit sigOpenFile(name);
}

void DownloadProgressBar::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    // A transparent pen leaves the rounded background without an outline.
    offscreen->setPen(Qt::transparent);
    offscreen->setBrush(QColor("#f3f3f3"));
    offscreen->drawRoundedRect(rect(), 4, 4);
}
