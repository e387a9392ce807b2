/*
 * Puts the axis into a scroll area and links its buttons, wheel, animation and time tip to it. The
 * stacked layout switches between the loading page and the axis page as searches start and lists
 * arrive. The scroll bar's value is the one true scroll position; each change is passed to the
 * axis, and outside an animation the paint window follows it too. Code that starts an animation
 * therefore first sets a paint window covering both the starting and the final view. The axis
 * knows only times of day, and this class adds the shown date to them.
 */
#include "TimeLineWidget.h"

#include "ListWidget.h"
#include "TimeLine.h"

#include "widgets/IButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/Text.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <algorithm>

namespace {

// The arrows and the two zoom boxes beside the scroll area.
constexpr int kButtonsWidth = 115;
constexpr int kZoomBoxWidth = 39;
constexpr int kAnimationMs = 300;
constexpr int kTipWidth = 130;
constexpr int kTipHeight = 16;
constexpr int kLoadingFrames = 24;
// Month, day and hour need two digits here, which is why ShownDayText() pads them.
const QString kDateTimeFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

// Adding the button to the box's layout makes it a child of the box, so box and button are laid
// out and destroyed together.
QWidget* ZoomBox(QYkWidget::IButton* button, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setFixedSize(kZoomBoxWidth, TimeLineGeometry::kAxisHeight);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button, 0, Qt::AlignCenter);
    return box;
}

}  // namespace

TimeLineWidget::TimeLineWidget(QWidget* parent)
    : QYkWidget::Widget(parent)
    , m_date(QDate::currentDate())
    , m_dateTime(QDate::currentDate().startOfDay())
{
    SetRadius(0);
    // The tip floats above the axis, so it belongs to the widget's own parent.
    m_tip = new QYkWidget::Widget(parent ? parent : this);
    m_tip->setFixedSize(kTipWidth, kTipHeight);
    m_tip->SetRadius(8);
    m_tip->SetBorder(QStringLiteral("#4C84FF"), 1);
    m_tip->SetBackgroundColor(QStringLiteral("#00000000"));
    auto* tipLayout = new QHBoxLayout(m_tip);
    tipLayout->setContentsMargins(0, 0, 0, 0);
    m_tipText = new QYkWidget::Text(QStringLiteral("2020/3/22 20:18:24"), m_tip);
    m_tipText->SetFontSize(12);
    m_tipText->SetColor(QColor("#4C84FF"));
    tipLayout->addWidget(m_tipText, 0, Qt::AlignCenter);
    // An explicitly hidden child stays hidden when its parent is shown, so the tip waits for
    // ShowTip().
    m_tip->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(32);
    auto* pagesHolder = new QYkWidget::Widget(this);
    pagesHolder->SetRadius(0);
    pagesHolder->SetBackgroundColor(QStringLiteral("#F4F7F9"));
    pagesHolder->setFixedHeight(TimeLineGeometry::kAxisHeight);
    m_pages = new QStackedLayout(pagesHolder);

    auto* loadingPage = new QWidget(pagesHolder);
    auto* loadingLayout = new QHBoxLayout(loadingPage);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    m_loading = new LoadingWidget(QStringLiteral(":/UI/icon_gif.png"), kLoadingFrames, loadingPage);
    loadingLayout->addWidget(m_loading, 0, Qt::AlignCenter);
    // The order of adding fixes the page numbers used with setCurrentIndex(): loading is 0, the
    // axis is 1.
    m_pages->addWidget(loadingPage);
    // Creates the scroll area, the axis and the buttons, so it has to run before the animation and
    // the connections below use them.
    m_pages->addWidget(BuildAxisPage());
    column->addWidget(pagesHolder);
    column->addSpacing(2);

    // Animates the scroll bar itself, so every step passes through the valueChanged handler like
    // any other scrolling.
    m_animation = new QPropertyAnimation(m_scrollArea->horizontalScrollBar(), "value", this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);

    // While the animation runs, only the scroll value is passed on. Narrowing the window to the
    // current view at each step would undo the wider one set before the start.
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        m_timeLine->SetScrollValue(v);
        if (!IsAnimating())
            m_timeLine->SetPaintColumns(v, v + m_visibleWidth - 1);
    });
    // A positive wheel step scrolls towards earlier times; the scroll bar keeps the result within
    // its range.
    connect(m_listWidget, &ListWidget::sigWheelChange, this,
            [this](int d) { m_scrollArea->horizontalScrollBar()->setValue(ScrollValue() - d); });
    connect(m_timeLine, &TimeLine::sigShowCurTime, this, &TimeLineWidget::ShowTip);
    // With the tip as receiver, Qt drops the connection when the tip is destroyed.
    connect(m_timeLine, &TimeLine::sigHideCurTime, m_tip.data(), &QWidget::hide);
    connect(m_timeLine, &TimeLine::sigPlayVideo, this,
            [this](const QString& time) { emit sigPlayVideo(true, DateTimeAt(time)); });
    connect(m_leftButton, &QPushButton::clicked, this, &TimeLineWidget::ScrollLeft);
    connect(m_rightButton, &QPushButton::clicked, this, &TimeLineWidget::ScrollRight);
    connect(m_enlargeButton, &QPushButton::clicked, this, [this] { ChangeZoom(1); });
    connect(m_narrowButton, &QPushButton::clicked, this, [this] { ChangeZoom(-1); });

    m_loading->Start();
    m_pages->setCurrentIndex(0);
}

// The tip may live in the parent; it goes with this widget.
TimeLineWidget::~TimeLineWidget()
{
    // The pointer turns null if the parent has already destroyed the tip, which prevents a second
    // delete. A tip that is a child of this widget is left to Qt.
    if (m_tip && m_tip->parent() != this)
        delete m_tip.data();
}

QWidget* TimeLineWidget::BuildAxisPage()
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leftButton = new QYkWidget::IButton(QStringLiteral(":/UI/time-axis_btn_left.png"), page);
    m_enlargeButton = new QYkWidget::IButton(QStringLiteral(":/UI/time-axis_btn_enlarge.png"), page);
    m_narrowButton = new QYkWidget::IButton(QStringLiteral(":/UI/time-axis_btn_narrow.png"), page);
    m_rightButton = new QYkWidget::IButton(QStringLiteral(":/UI/time-axis_btn_right.png"), page);
    m_leftButton->setObjectName(QStringLiteral("leftButton"));
    m_enlargeButton->setObjectName(QStringLiteral("enlargeButton"));
    m_narrowButton->setObjectName(QStringLiteral("narrowButton"));
    m_rightButton->setObjectName(QStringLiteral("rightButton"));

    m_scrollArea = new QScrollArea(page);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->horizontalScrollBar()->setSingleStep(5);
    m_scrollArea->setFixedHeight(TimeLineGeometry::kAxisHeight);
    // Created without a parent because setWidget() below hands it over to the scroll area.
    m_listWidget = new ListWidget();
    m_listWidget->SetBackgroundColor(QStringLiteral("#F7F7F7"));
    // Must be as wide as the axis it contains, since the scroll range comes from this widget;
    // ChangeZoom() keeps the two equal.
    m_listWidget->setFixedSize(TimeLineGeometry::Zoom(0).width, TimeLineGeometry::kAxisHeight);
    m_timeLine = new TimeLine(m_listWidget);
    m_scrollArea->setWidget(m_listWidget);

    row->addWidget(m_leftButton);
    row->addWidget(ZoomBox(m_enlargeButton, page));
    // The only item with a stretch factor, so it takes the width the buttons leave over.
    row->addWidget(m_scrollArea, 1);
    row->addWidget(ZoomBox(m_narrowButton, page));
    row->addWidget(m_rightButton);
    return page;
}

void TimeLineWidget::StartSearch()
{
    m_loading->Start();
    m_pages->setCurrentIndex(0);
}

void TimeLineWidget::SearchFinish()
{
    // Brings up the axis without a new list, for a search that ends with nothing to hand over.
    ShowAxisPage();
}

void TimeLineWidget::ShowAxisPage()
{
    m_loading->Stop();
    m_pages->setCurrentIndex(1);
}

void TimeLineWidget::SetTFVideoList(const YK::Protocol::Device::TFCard::VideoInfoList& list)
{
    m_timeLine->SetTFVideoList(list);
    ShowAxisPage();
}

void TimeLineWidget::SetCloudVideoList(const YK::Protocol::CloudDisk::VideoInfoList& list)
{
    m_timeLine->SetCloudVideoList(list);
    ShowAxisPage();
}

void TimeLineWidget::ClearVideoList()
{
    // The axis rebuilds its segments from the list it is given, so an empty one also clears what
    // is drawn. The shown page stays as it is.
    m_timeLine->SetTFVideoList({});
}

void TimeLineWidget::SetDate(const QDate& date)
{
    // Only stored: it takes effect when the next time of day is turned into a date-time.
    m_date = date;
}

bool TimeLineWidget::IsAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QString TimeLineWidget::TimeTipText() const
{
    // The text is a child of the tip and dies with it, so the guarded tip pointer is tested before
    // the plain text pointer is used.
    return m_tip ? m_tipText->GetText() : QString();
}

int TimeLineWidget::ScrollValue() const
{
    return m_scrollArea->horizontalScrollBar()->value();
}

int TimeLineWidget::ScrollMaximum() const
{
    return m_scrollArea->horizontalScrollBar()->maximum();
}

void TimeLineWidget::resizeEvent(QResizeEvent* event)
{
    QYkWidget::Widget::resizeEvent(event);
    // A widget 638 px wide leaves 523 px for the axis, the initial value of m_visibleWidth.
    m_visibleWidth = width() - kButtonsWidth;
    m_timeLine->SetShowRange(ScrollValue(), m_visibleWidth);
}

void TimeLineWidget::ChangeZoom(int step)
{
    const int zoom = m_zoom + step;
    // At either end of the zoom table the button does nothing.
    if (zoom < 0 || zoom >= TimeLineGeometry::kZoomSteps)
        return;
    m_zoom = zoom;
    m_listWidget->setFixedWidth(TimeLineGeometry::Zoom(m_zoom).width);
    m_timeLine->SetZoom(m_zoom);
}

void TimeLineWidget::AnimateTo(int value)
{
    m_animation->stop();
    m_animation->setStartValue(ScrollValue());
    // Callers may pass a target beyond either end; it is cut to the scroll range here.
    m_animation->setEndValue(std::clamp(value, 0, ScrollMaximum()));
    m_animation->start();
}

void TimeLineWidget::ScrollLeft()
{
    // A click during an animation is dropped, since the scroll value would be one from the middle
    // of the movement.
    if (IsAnimating())
        return;
    const int v = ScrollValue();
    const int w = m_visibleWidth;
    // Covers the view being left and the one before it. From v = 300 with w = 523 the window is 0
    // to 822, and the target of -223 is cut to 0.
    m_timeLine->SetPaintColumns(v - w > 0 ? v - w : 0, v + w - 1);
    AnimateTo(v - w);
}

void TimeLineWidget::ScrollRight()
{
    if (IsAnimating())
        return;
    const int v = ScrollValue();
    const int w = m_visibleWidth;
    // On the 1152 px axis with w = 523 the maximum is 629. From v = 0 the window is 0 to 1045 and
    // the target 523; from there 1046 is past the maximum, so the window runs to column 1151 and
    // the scroll ends at 629.
    m_timeLine->SetPaintColumns(v, v + w < ScrollMaximum() ? v + 2 * w - 1 : m_timeLine->AxisWidth() - 1);
    AnimateTo(v + w);
}

void TimeLineWidget::SetPlayTime(const QString& time)
{
    m_dateTime = QDateTime::fromString(time, kDateTimeFormat);
    // The marker stays put during an animation, but the checks below still run and may start a new
    // one.
    if (!IsAnimating())
        m_timeLine->SetPlayTime(time);
    const int x = m_timeLine->curClickX();
    const int s = m_timeLine->ScrollValue();
    const int v = ScrollValue();
    const int w = m_visibleWidth;
    // The marker has passed the right edge. While the user drags it, the view does not follow.
    if (x - s >= w && !m_timeLine->IsDragging()) {
        m_animation->stop();
        m_timeLine->SetPaintColumns(v, v + w / 2 < ScrollMaximum() ? v + 2 * w - 1 : m_timeLine->AxisWidth() - 1);
        // With v = 0, w = 523 and the marker at 523, the view moves to 261 and the marker ends up
        // 262 px from its left edge, about the middle.
        AnimateTo(v + w / 2);
    } else if (x < s) {
        m_animation->stop();
        // From v = 800 with w = 523 the window is 539 to 1584, which holds both the old view and
        // the new one starting at 539. Near the start of the axis the window begins at 0 instead.
        if (v - w > 0)
            m_timeLine->SetPaintColumns(v - w / 2, v - w / 2 + 2 * w - 1);
        else
            m_timeLine->SetPaintColumns(0, v + w - 1);
        AnimateTo(v - w / 2);
    }
}

QString TimeLineWidget::ShownDayText(const QString& time) const
{
    return QString::fromStdString(fmt::format("{:d}/{:02d}/{:02d} {:s}", m_date.year(), m_date.month(),
                                              m_date.day(), time.toStdString()));
}

QDateTime TimeLineWidget::DateTimeAt(const QString& time) const
{
    // Text that does not match the format yields an invalid date-time.
    return QDateTime::fromString(ShownDayText(time), kDateTimeFormat);
}

void TimeLineWidget::ShowTip(const QString& curTime, int curShowX)
{
    if (!m_tip)
        return;
    m_tipText->SetText(ShownDayText(curTime));
    m_dateTime = DateTimeAt(curTime);
    // Half the tip's width is 65, so an x of 200 places its left edge at 200 - 65 + 36 = 171.
    const QPoint topLeft(curShowX - kTipWidth / 2 + 36, 16);
    // The position is worked out in this widget's coordinates, so a tip living in another widget
    // needs it mapped by way of the screen.
    m_tip->move(m_tip->parentWidget() == this ? topLeft
                                              : m_tip->parentWidget()->mapFromGlobal(mapToGlobal(topLeft)));
    // Brings the tip in front of its siblings, this widget among them when they share a parent.
    m_tip->raise();
    m_tip->show();
}

QDateTime TimeLineWidget::GetClickDateTime()
{
    // Reads the marker directly, so the result does not depend on a tip having been shown.
    m_dateTime = DateTimeAt(m_timeLine->GetClickTime());
    return m_dateTime;
}
