/*
 * Shows one alarm picture in a window with a header, a stack of three pages and a button bar, and
 * fits, zooms, turns and pans it. SetPicPath puts a file on show, while StartGet and StopGet
 * switch between the loading page and the picture or failure page. The geometry rests on base
 * sizes measured from the picture page, kept apart for the normal and the maximised window;
 * CurrentBase picks one and ApplyZoom scales it. A resize of that page measures again through
 * OnMaximized. Previous, next, save and delete clicks only leave as signals for the owner to
 * handle.
 */
#include "AlarmPicShowView.h"

#include "DialogParts.h"
#include "FlexibleImage.h"
#include "TextHintWidget.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/SLayout.h"
#include "widgets/ScrollArea.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"

#include <QCloseEvent>
#include <QIcon>
#include <QResizeEvent>
#include <QScrollBar>

#include <functional>
#include <utility>

namespace {
constexpr double kZoomStep = 0.1;
constexpr int kButtonZoomSteps = 3;
constexpr int kHeaderHeight = 48;
constexpr int kBottomBarHeight = 68;
constexpr int kButtonGap = 22;
constexpr int kLoadingFrames = 47;
const QSize kContentSize(800, 565);
const QSize kWindowSize(825, 565);

// The picture page. Its size follows the window alone; the scroll area inside it is placed by
// hand in its middle, so that fixing the area's size never pushes the page. It tells the view
// each new size: the window's own resize comes before the pages inside it are laid out.
class PicturePage : public QYkWidget::Widget
{
public:
    explicit PicturePage(QWidget* parent) : Widget(parent) {}

    void SetArea(QWidget* area) { m_area = area; }
    void SetResized(std::function<void()> resized) { m_resized = std::move(resized); }
    // Halves the space left over on each axis: an area of 200x400 on a page of 800x400 goes to x
    // 300, y 0. Nothing else positions the area, so it must run after every change of the area's
    // or the page's size.
    void CentreArea()
    {
        if (m_area)
            m_area->move((width() - m_area->width()) / 2, (height() - m_area->height()) / 2);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        CentreArea();
        if (m_resized)
            m_resized();
        Widget::resizeEvent(event);
    }

private:
    QWidget* m_area = nullptr;
    std::function<void()> m_resized;
};

QYkWidget::Widget* MakePage(QWidget* parent)
{
    auto* page = new QYkWidget::Widget(parent);
    page->SetBackgroundColor(QStringLiteral("#F3F3F3"));
    page->SetRadius(0);
    return page;
}

QYkWidget::Text* MakeHeaderText(const QString& text, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(16);
    label->SetColor(QColor(QStringLiteral("#666666")));
    return label;
}
}  // namespace

AlarmPicShowView::AlarmPicShowView(QString text1, QString text2, QWidget* parent) : Window(kContentSize, parent)
{
    // Fixed in the normal state; the floor alone leaves room to maximise.
    setMinimumSize(kWindowSize);
    resize(kWindowSize);
    setWindowIcon(QIcon(QStringLiteral(":/UI/icon.ico")));
    setWindowTitle(tr("报警图片查看"));
    SetBackgroundColor(QStringLiteral("#ffffff"));
    SetDoubleClickMaximize(true);

    auto* column = new QYkWidget::VBLayout();
    column->addWidget(MakeHeader(text1, text2));
    column->addWidget(MakePages(), 1);
    column->addWidget(MakeBottomBar());
    AddLayout(column);

    m_noMoreHint = MakeHint(tr("没有更多报警消息"));
    m_failHint = MakeHint(tr("获取失败"));
    m_savedHint = MakeHint(tr("保存成功"));
    m_saveFailedHint = MakeHint(tr("保存失败"));

    // The picture page's resize callback ends in the same slot. OnMaximized works everything out
    // from the current page size, so a second run at an unchanged size gives the same result.
    connect(this, &Window::sigMaximized, this, &AlarmPicShowView::OnMaximized);
}

QWidget* AlarmPicShowView::MakeHeader(const QString& text1, const QString& text2)
{
    auto* header = new QYkWidget::Widget(this);
    header->setFixedHeight(kHeaderHeight);
    header->SetBackgroundColor(QStringLiteral("#FFFFFF"));
    header->SetRadius(0);

    m_text1 = MakeHeaderText(text1, header);
    m_text1->SetNoAutoWidth(true);
    m_text1->setFixedWidth(152);
    m_text2 = MakeHeaderText(text2, header);

    auto* bar = new QYkWidget::TitleBar(QString(), 16, 0, QStringLiteral(":/UI/top_btn_minimizes.png"),
                                        QStringLiteral(":/UI/top_btn_maximizes.png"),
                                        QStringLiteral(":/UI/top_btn_reduction.png"),
                                        QStringLiteral(":/UI/top_btn_close.png"), 16, this);
    bar->setFixedSize(152, kHeaderHeight);
    bar->SetBackgroundColor(QStringLiteral("#FFFFFF"));
    bar->SetTitleLight();
    connect(bar, &QYkWidget::TitleBar::sigClose, this, &QWidget::close);

    auto* row = new QYkWidget::HBLayout(header);
    row->addItem(new QYkWidget::HSItem(27));
    row->addWidget(m_text1, 0, Qt::AlignVCenter);
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(m_text2, 0, Qt::AlignVCenter);
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(bar);

    // The labels and the title bar cover parts of the header, so they are registered along with
    // it.
    for (QWidget* handle : {static_cast<QWidget*>(header), static_cast<QWidget*>(m_text1),
                            static_cast<QWidget*>(m_text2), static_cast<QWidget*>(bar)})
        AddMoveWidget(handle);
    return header;
}

QWidget* AlarmPicShowView::MakePages()
{
    auto* stack = new QWidget(this);
    m_pages = new QYkWidget::SLayout(stack);

    auto* picturePage = new PicturePage(stack);
    picturePage->SetBackgroundColor(QStringLiteral("#F3F3F3"));
    picturePage->SetRadius(0);
    m_picturePage = picturePage;
    m_scrollArea = new ScrollArea(picturePage);
    // Hidden bars still hold the scroll position: ApplyZoom and Pan move the picture by setting
    // their values.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_picture = new FlexibleImage(nullptr);
    m_scrollArea->setWidget(m_picture);
    // The page's colour shows around and in place of a missing picture.
    m_scrollArea->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, because QScrollArea turns this property on for the widget it is
    // given.
    m_picture->setAutoFillBackground(false);
    picturePage->SetArea(m_scrollArea);
    // Installed once the scroll area and the picture exist, since OnMaximized resizes both. The
    // state is read from the window at each resize instead of being remembered from the last
    // signal.
    picturePage->SetResized([this] { OnMaximized(windowState() & Qt::WindowMaximized); });
    m_pages->addWidget(picturePage);

    QYkWidget::Widget* loadingPage = MakePage(stack);
    m_loading = new LoadingWidget(QStringLiteral(":/UI/logging-in.png"), kLoadingFrames, loadingPage);
    auto* loadingRow = new QYkWidget::HBLayout();
    loadingRow->addItem(new QYkWidget::FSItem());
    loadingRow->addItem(new QYkWidget::HSItem(80));
    loadingRow->addWidget(m_loading);
    loadingRow->addItem(new QYkWidget::HSItem(80));
    loadingRow->addItem(new QYkWidget::FSItem());
    auto* loadingColumn = new QYkWidget::VBLayout(loadingPage);
    loadingColumn->addItem(new QYkWidget::FSItem());
    loadingColumn->addLayout(loadingRow);
    loadingColumn->addItem(new QYkWidget::FSItem());
    m_pages->addWidget(loadingPage);

    // A blank page, shown when fetching fails. The order of the three addWidget calls sets the
    // indices that kPicturePage, kLoadingPage and kFailurePage select, so the two must change
    // together.
    m_pages->addWidget(MakePage(stack));
    m_pages->setCurrentIndex(kPicturePage);

    // Requests from the picture itself move one level at a time, the buttons below move
    // kButtonZoomSteps.
    connect(m_picture, &FlexibleImage::sigToBig, this, [this] { ZoomIn(1); });
    connect(m_picture, &FlexibleImage::sigToLittle, this, [this] { ZoomOut(1); });
    connect(m_picture, &FlexibleImage::sigMouseMove, this, &AlarmPicShowView::Pan);
    return stack;
}

QWidget* AlarmPicShowView::MakeBottomBar()
{
    auto* bar = new QYkWidget::Widget(this);
    bar->setFixedHeight(kBottomBarHeight);
    bar->SetBackgroundColor(QStringLiteral("#ffffff"));
    bar->SetRadius(0);
    auto* row = new QYkWidget::HBLayout(bar);
    row->addItem(new QYkWidget::FSItem());
    m_enlarge = AddButton(QStringLiteral(":/UI/rightclick_btn_enlarge.png"), true, row, bar);
    m_shrink = AddButton(QStringLiteral(":/UI/alarmvideo_btn_narrow.png"), true, row, bar);
    m_previous = AddButton(QStringLiteral(":/UI/btn_last.png"), true, row, bar);
    m_rotate = AddButton(QStringLiteral(":/UI/alarmvideo_btn_rotate.png"), true, row, bar);
    m_next = AddButton(QStringLiteral(":/UI/btn_next.png"), true, row, bar);
    m_save = AddButton(QStringLiteral(":/UI/alarmvideo_btn_download.png"), true, row, bar);
    m_delete = AddButton(QStringLiteral(":/UI/file_btn_delete.png"), false, row, bar);
    // Hidden until ShowDelBtn(true); SetButtonsDisabled covers it all the same, so its state is
    // right when it appears.
    m_delete->hide();
    row->addItem(new QYkWidget::FSItem());

    connect(m_enlarge, &QYkWidget::IButton::clicked, this, [this] { ZoomIn(kButtonZoomSteps); });
    connect(m_shrink, &QYkWidget::IButton::clicked, this, [this] { ZoomOut(kButtonZoomSteps); });
    connect(m_rotate, &QYkWidget::IButton::clicked, this, &AlarmPicShowView::Rotate);
    connect(m_previous, &QYkWidget::IButton::clicked, this, &AlarmPicShowView::sigShowPrePic);
    connect(m_next, &QYkWidget::IButton::clicked, this, &AlarmPicShowView::sigShowNextPic);
    connect(m_save, &QYkWidget::IButton::clicked, this, &AlarmPicShowView::sigDownloadPic);
    connect(m_delete, &QYkWidget::IButton::clicked, this, &AlarmPicShowView::sigDelPic);
    return bar;
}

QYkWidget::IButton* AlarmPicShowView::AddButton(const QString& image, bool gapAfter, QLayout* row, QWidget* bar)
{
    auto* button = new QYkWidget::IButton(image, bar);
    row->addWidget(button);
    if (gapAfter)
        row->addItem(new QYkWidget::HSItem(kButtonGap));
    return button;
}

TextHintWidget* AlarmPicShowView::MakeHint(const QString& text)
{
    auto* hint = new TextHintWidget(text, 12, this);
    hint->hide();
    return hint;
}

void AlarmPicShowView::SetInfoText(QString text1, QString text2)
{
    m_text1->SetText(text1);
    m_text2->SetText(text2);
}

// Each new picture starts upright and unzoomed, at the full size of the page. If the page has not
// been laid out yet, its later resize corrects the sizes through OnMaximized.
void AlarmPicShowView::SetPicPath(QString filePath)
{
    m_pages->setCurrentIndex(kPicturePage);
    m_quarterTurn = 0;
    m_zoomLevel = 0;
    const QSize page = PageSize();
    FixPictureSize(page);
    m_picture->SetImage(filePath);
    // Only the base of the current window state is refreshed. While maximised, m_ratio stays as
    // the normal page left it, and Sideways relies on that.
    if (m_maximised) {
        m_maxBase = page;
        m_maxSideways = Sideways(page.height());
    } else {
        MeasureNormalPage();
    }
}

void AlarmPicShowView::SetPreEnabled(bool enabled)
{
    m_previous->SetDisabled(!enabled, false);
}

void AlarmPicShowView::SetNextEnabled(bool enabled)
{
    m_next->SetDisabled(!enabled, false);
}

void AlarmPicShowView::ShowDelBtn(bool show)
{
    m_delete->setVisible(show);
}

void AlarmPicShowView::StartGet()
{
    SetButtonsDisabled(true);
    m_loading->Start();
    m_pages->setCurrentIndex(kLoadingPage);
}

// Ends what StartGet began. It enables the previous and next buttons again whatever SetPreEnabled
// and SetNextEnabled chose before, so a caller that wants one disabled has to say so after this
// call.
void AlarmPicShowView::StopGet(bool isSuc)
{
    SetButtonsDisabled(false);
    m_loading->Stop();
    if (isSuc) {
        m_pages->setCurrentIndex(kPicturePage);
    } else {
        m_pages->setCurrentIndex(kFailurePage);
        DialogParts::ShowCentred(m_failHint, this);
    }
}

void AlarmPicShowView::ShowNoMoreHint()
{
    DialogParts::ShowCentred(m_noMoreHint, this);
}

void AlarmPicShowView::ShowSaveHint(bool isSuc)
{
    DialogParts::ShowCentred(isSuc ? m_savedHint : m_saveFailedHint, this);
}

void AlarmPicShowView::closeEvent(QCloseEvent* event)
{
    emit sigAlarmPicViewclosed();
    // Past the toolkit window's handler, which would emit closed().
    QWidget::closeEvent(event);
}

void AlarmPicShowView::SetButtonsDisabled(bool disabled)
{
    for (QYkWidget::IButton* button : {m_enlarge, m_shrink, m_previous, m_next, m_rotate, m_delete, m_save})
        button->SetDisabled(disabled, true);
}

void AlarmPicShowView::ZoomIn(int steps)
{
    if (m_zoomLevel >= kMaxZoomLevel)
        return;
    // Clamped, so a button press near the limit uses up what is left of the range instead of being
    // refused.
    m_zoomLevel = qMin(m_zoomLevel + steps, kMaxZoomLevel);
    ApplyZoom();
}

void AlarmPicShowView::ZoomOut(int steps)
{
    if (m_zoomLevel <= 0)
        return;
    // Level 2 less 3 steps stops at 0, the base size; the picture never gets smaller than that.
    m_zoomLevel = qMax(m_zoomLevel - steps, 0);
    ApplyZoom();
}

// The turn is either 0 or 90 whenever this is called, because Rotate folds 180 back to 0. Rotate
// must therefore update it before anyone asks for a base.
QSize AlarmPicShowView::CurrentBase() const
{
    if (m_quarterTurn == 90)
        return m_maximised ? m_maxSideways : m_normalSideways;
    return m_maximised ? m_maxBase : m_normalBase;
}

// Rebuilds the picture's size from the base and the level, so rounding does not build up over
// repeated zooming. With a sideways base of 200x400 on a page 800 wide, level 3 gives 260x520.
void AlarmPicShowView::ApplyZoom()
{
    const QSize base = CurrentBase();
    const double factor = 1 + kZoomStep * m_zoomLevel;
    const QSize zoomed(int(base.width() * factor), int(base.height() * factor));
    // A sideways picture leaves room at its sides, so the area widens with it up to the page's
    // width, 260 in the example above. Its height already fills the page and stays 400. Upright,
    // the area spans the page from the start.
    if (m_quarterTurn == 90) {
        m_scrollArea->setFixedWidth(qMin(zoomed.width(), PageSize().width()));
        static_cast<PicturePage*>(m_picturePage)->CentreArea();
    }
    m_picture->setFixedSize(zoomed);
    // Keep the middle of the picture in view.
    m_scrollArea->horizontalScrollBar()->setValue((zoomed.width() - m_scrollArea->width()) / 2);
    // Half of the overhang, (520 - 400) / 2 = 60 in the example. The bars take their range from
    // the picture's size, so setFixedSize must come first.
    m_scrollArea->verticalScrollBar()->setValue((zoomed.height() - m_scrollArea->height()) / 2);
}

// The image turns a further 90 degrees on each call, but the layout knows only upright and
// sideways: a half turn has the upright shape again. Zoom is dropped, so the base size can be
// applied without ApplyZoom.
void AlarmPicShowView::Rotate()
{
    m_zoomLevel = 0;
    m_quarterTurn += 90;
    m_picture->Rotate(90);
    QSize size;
    if (m_quarterTurn == 180) {
        m_quarterTurn = 0;
        size = m_maximised ? m_maxBase : m_normalBase;
    } else {
        size = Sideways(PageSize().height());
    }
    FixPictureSize(size);
}

void AlarmPicShowView::Pan(int x, int y)
{
    QScrollBar* horizontal = m_scrollArea->horizontalScrollBar();
    QScrollBar* vertical = m_scrollArea->verticalScrollBar();
    // A lower value shifts the picture right or down, so x = 10 takes the bar from 60 to 50 and
    // the picture 10 pixels to the right. The bars clamp the value, which stops the pan at the
    // picture's edges.
    horizontal->setValue(horizontal->value() - x);
    vertical->setValue(vertical->value() - y);
}

// Runs on a change of window state and on each resize of the picture page. Turn and zoom level are
// kept, and the picture is laid out again from the newly measured base.
void AlarmPicShowView::OnMaximized(bool isMax)
{
    m_maximised = isMax;
    if (isMax) {
        m_maxBase = PageSize();
        m_maxSideways = Sideways(m_maxBase.height());
    } else {
        MeasureNormalPage();
    }
    // CurrentBase reads m_maximised and the sizes set above, so it comes after them. The area must
    // be back at base size before ApplyZoom, which widens it only for a sideways picture.
    FixPictureSize(CurrentBase());
    ApplyZoom();
}

void AlarmPicShowView::MeasureNormalPage()
{
    m_normalBase = PageSize();
    // A page not laid out yet may have no height; its shape is taken as square until it has.
    m_ratio = m_normalBase.height() > 0 ? double(m_normalBase.width()) / m_normalBase.height() : 1.0;
    // A page without width gives a ratio of 0, and Sideways divides by it.
    if (m_ratio <= 0)
        m_ratio = 1.0;
    // Needs the new m_ratio, so it stays last.
    m_normalSideways = Sideways(m_normalBase.height());
}

QSize AlarmPicShowView::PageSize() const
{
    return m_picturePage->size();
}

// The size of a picture turned on its side that fills the page's height, in the normal page's
// proportions. A normal page of 800x400 has ratio 2 and gives 200x400; a maximised page 900 high
// then gives 450x900.
QSize AlarmPicShowView::Sideways(int pageHeight) const
{
    return QSize(int(pageHeight / m_ratio), pageHeight);
}

void AlarmPicShowView::FixPictureSize(const QSize& size)
{
    // The picture gets the full size, the area no more than the page, so any excess can be
    // scrolled and CentreArea never computes a negative offset.
    m_scrollArea->setFixedSize(size.boundedTo(PageSize()));
    m_picture->setFixedSize(size);
    static_cast<PicturePage*>(m_picturePage)->CentreArea();
}
