/*
 * Drives one window of the preview grid: a stack holds the pages, and the labels, badge, talk
 * indicator, arrows and toasts are children of the window placed by hand above it. ShowConnecting
 * leaves the idle state and so lets SetDisplay accept frames; the first frame makes the video
 * page, and StopPlay gives it away and returns to idle. The overlays take sizes and margins from
 * m_gridMode, which SetPreviewMode sets and each resize applies again. The stack knows the page on
 * screen, while m_currentPage is a separate record written apart from it.
 */
#include "PreviewWidget.h"

#include "CentredRow.h"
#include "DateTimeHint.h"
#include "PlayingHereHint.h"
#include "RecordHint.h"
#include "ScreenshotSucHint.h"
#include "SettingsLanguage.h"
#include "SpareVideoWidgets.h"
#include "TextHintWidget.h"
#include "VideoDewarping.h"
#include "widgets/ButtonColors.h"
#include "widgets/FSItem.h"
#include "widgets/FontFamilies.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Image.h"
#include "widgets/LoadingWidget.h"
#include "widgets/OffscreenPainter.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QFontMetrics>
#include <QPropertyAnimation>
#include <QTimerEvent>

namespace {

constexpr int kFocusFadeMs = 120;
constexpr int kRestartDelayMs = 1500;
// SetDisplay starts this timer again at each frame, so it runs out only after 10000 ms without
// one.
constexpr int kPoorNetworkMs = 10000;
constexpr int kTalkFrames = 40;
constexpr int kLinkButtonWidth = 50;
const char* const kPageColor = "#333333";
const char* const kWhite = "#FFFFFF";
const char* const kOfflineColor = "#F78438";

// Indexed by the failed type.
const char* const kReasonIcons[] = {
    ":/UI/tips_icon_connectionfailed.png",
    ":/UI/tips_icon_passworderror.png",
    ":/UI/tips_icon_passwordnotset.png",
};
// QT_TRANSLATE_NOOP only marks the words for the translation tools; SetFailedType translates them
// with tr() when it shows them. The order must follow FailedType, as in the tables around it.
const char* const kReasonTexts[] = {
    QT_TRANSLATE_NOOP("PreviewWidget", "连接失败！"),
    QT_TRANSLATE_NOOP("PreviewWidget", "用户名或密码错误,"),
    QT_TRANSLATE_NOOP("PreviewWidget", "请设置设备密码！"),
};
const char* const kButtonTexts[] = {
    QT_TRANSLATE_NOOP("PreviewWidget", "重新连接"),
    QT_TRANSLATE_NOOP("PreviewWidget", "点击修改"),
    QT_TRANSLATE_NOOP("PreviewWidget", "设置密码"),
};
// The compact form shows the button alone, so its words say what the reason text would.
const char* const kCompactButtonTexts[] = {
    QT_TRANSLATE_NOOP("PreviewWidget", "重新连接"),
    QT_TRANSLATE_NOOP("PreviewWidget", "点击修改账户、密码"),
    QT_TRANSLATE_NOOP("PreviewWidget", "点击设置密码"),
};
const int kCompactButtonWidths[] = {kLinkButtonWidth, 113, 75};

// Indexed by PtzDirection.
const char* const kArrowNames[] = {"left", "right", "up", "down"};

QYkWidget::Widget* MakePage()
{
    auto* page = new QYkWidget::Widget();
    page->SetBackgroundColor(kPageColor);
    return page;
}

QYkWidget::Image* MakeIcon(const QString& path, QWidget* parent)
{
    auto* icon = new QYkWidget::Image(parent);
    icon->SetImage(path);
    icon->setFixedSize(42, 42);
    return icon;
}

QYkWidget::Text* MakeNote(const QString& text, QWidget* parent)
{
    auto* note = new QYkWidget::Text(text, parent);
    note->SetFontSize(12);
    note->SetColor(QColor("#999999"));
    return note;
}

}  // namespace

PreviewWidget::PreviewWidget(QWidget* parent) : QYkWidget::Widget(parent), m_language(SettingsLanguage::Read())
{
    // The page may connect the signals across threads or watch them with QSignalSpy.
    qRegisterMetaType<FailedType>();
    qRegisterMetaType<PtzDirection>();
    SetBackgroundColor(QStringLiteral("#ffffff"));
    // The 2-pixel band around the pages is where the focus frame shows.
    auto* row = new QYkWidget::HBLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    m_stack = new QYkWidget::SLayout();
    row->addLayout(m_stack);
    // The four pages must be added in the order of Page, because ShowPage selects them by index.
    // The video page is not among them; SetDisplay adds it with the first frame.
    m_stack->addWidget(MakeIdlePage());
    m_stack->addWidget(MakeConnectingPage());
    m_stack->addWidget(MakeFailedPage());
    m_stack->addWidget(MakePoorNetworkPage());

    m_onlineTag = MakeLabel();
    m_onlineTag->setObjectName(QStringLiteral("onlineTag"));
    m_onlineTag->move(10, 10);
    m_nameLabel = MakeLabel();
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));

    m_borderAnimation = new QPropertyAnimation(this, "borderOpacity", this);
    connect(this, &PreviewWidget::isFocusChanged, this, &PreviewWidget::onIsFocusChanged);
    connect(this, &PreviewWidget::borderOpacityChanged, this, qOverload<>(&QWidget::update));
    ShowPage(IdlePage);
}

QWidget* PreviewWidget::MakeIdlePage()
{
    QYkWidget::Widget* page = MakePage();
    auto* column = new QYkWidget::VBLayout(page);
    auto* logo = new QYkWidget::Image(page);
    logo->SetImage(QStringLiteral(":/UI/home_icon_null.png"));
    logo->setFixedSize(113, 25);
    column->addItem(new QYkWidget::FSItem());
    AddCentredRow(column, logo);
    column->addItem(new QYkWidget::FSItem());
    return page;
}

QWidget* PreviewWidget::MakeConnectingPage()
{
    QYkWidget::Widget* page = MakePage();
    auto* column = new QYkWidget::VBLayout(page);
    m_connecting = new LoadingWidget(QStringLiteral(":/UI/home_icon_gif.png"), 50, page);
    m_connecting->setObjectName(QStringLiteral("connectingAnimation"));
    column->addItem(new QYkWidget::FSItem());
    AddCentredRow(column, m_connecting);
    column->addItem(new QYkWidget::FSItem());
    return page;
}

QWidget* PreviewWidget::MakeFailedPage()
{
    QYkWidget::Widget* page = MakePage();
    auto* column = new QYkWidget::VBLayout(page);
    m_failedIcon = MakeIcon(kReasonIcons[ConnectionFailed], page);
    m_failedIcon->setObjectName(QStringLiteral("failedIcon"));
    m_failedText = MakeNote(QString(), page);
    m_failedText->setObjectName(QStringLiteral("failedText"));

    m_failedButton = new QYkWidget::TButton(QString(), page);
    m_failedButton->setObjectName(QStringLiteral("failedButton"));
    const QYkWidget::ButtonColors::Group clear{{Qt::transparent, Qt::transparent, Qt::transparent, Qt::transparent}};
    const QYkWidget::ButtonColors::Group link{{QColor("#4c84ff"), QColor("#4477e5"), QColor("#3d6acc"), QColor("#dddddd")}};
    m_failedButton->SetColors(QYkWidget::ButtonColors(clear, clear, link, link));
    m_failedButton->SetFlat(true, false);
    m_failedButton->SetUnderline(true);
    m_failedButton->SetFontSize(12);
    m_failedButton->setFixedSize(kLinkButtonWidth, 14);
    // Reads m_failedType when pressed, not when connected, so this one button reports whatever
    // reason SetFailedType stored last.
    connect(m_failedButton, &QYkWidget::TButton::sigPressed, this,
            [this] { emit sigFailedBtnPressed(static_cast<FailedType>(m_failedType)); });

    auto* reasonRow = new QYkWidget::HBLayout();
    reasonRow->addItem(new QYkWidget::FSItem());
    reasonRow->addWidget(m_failedText);
    reasonRow->addItem(new QYkWidget::HSItem(5));
    reasonRow->addWidget(m_failedButton);
    reasonRow->addItem(new QYkWidget::FSItem());

    column->addItem(new QYkWidget::FSItem());
    AddCentredRow(column, m_failedIcon);
    column->addItem(new QYkWidget::VSItem(10));
    column->addLayout(reasonRow);
    column->addItem(new QYkWidget::FSItem());
    return page;
}

QWidget* PreviewWidget::MakePoorNetworkPage()
{
    QYkWidget::Widget* page = MakePage();
    auto* column = new QYkWidget::VBLayout(page);
    column->addItem(new QYkWidget::FSItem());
    AddCentredRow(column, MakeIcon(QStringLiteral(":/UI/tips_icon_networkerror.png"), page));
    column->addItem(new QYkWidget::VSItem(10));
    AddCentredRow(column, MakeNote(tr("网络信号差,请稍等"), page));
    column->addItem(new QYkWidget::FSItem());
    return page;
}

TextHintWidget* PreviewWidget::MakeLabel()
{
    // Device nicknames come from outside; TextHintWidget paints its text with QPainter::drawText,
    // which never reads it as markup.
    auto* label = new TextHintWidget(QString(), 14, this);
    label->SetBackgroundColor(QStringLiteral("#000000"));
    label->SetOpacity(0.5);
    label->SetRadius(11);
    return label;
}

// Makes all four arrows at once, so the other methods test m_arrows[0] alone. The index i serves
// both kArrowNames and PtzDirection, which must keep the same order.
void PreviewWidget::MakeArrows()
{
    for (int i = 0; i < int(m_arrows.size()); ++i) {
        const QString name = QString::fromLatin1(kArrowNames[i]);
        // Index 0 is the normal picture and index 1 the small one, chosen later through
        // SetImageIndex; for i = 0 the file names are previewing_btn_left_yt.png and
        // previewing_btn_left2_yt.png.
        const QStringList images{QStringLiteral(":/UI/previewing_btn_") + name + QStringLiteral("_yt.png"),
                                 QStringLiteral(":/UI/previewing_btn_") + name + QStringLiteral("2_yt.png")};
        auto* arrow = new QYkWidget::IButton(images, this);
        arrow->setObjectName(QStringLiteral("arrow_") + name);
        const auto direction = static_cast<PtzDirection>(i);
        connect(arrow, &QYkWidget::IButton::sigPressed, this, [this, direction] { emit sigPtzCtr(direction); });
        connect(arrow, &QYkWidget::IButton::clicked, this, [this, direction] { emit sigPtzCtr(direction); });
        m_arrows[i] = arrow;
    }
}

void PreviewWidget::setIsFocus(bool on)
{
    m_isFocus = on;
    emit isFocusChanged();
}

void PreviewWidget::setBorderOpacity(double value)
{
    m_borderOpacity = value;
    emit borderOpacityChanged();
}

// No start value is set, so Qt begins at the current opacity: if focus is lost when the frame has
// reached 0.4, it fades from 0.4 to 0 over the full 120 ms instead of jumping to 1 first.
void PreviewWidget::onIsFocusChanged()
{
    m_borderAnimation->stop();
    m_borderAnimation->setEndValue(m_isFocus ? 1.0 : 0.0);
    m_borderAnimation->setDuration(kFocusFadeMs);
    m_borderAnimation->start();
}

void PreviewWidget::SetPreviewArea(int previewArea)
{
    m_previewArea = previewArea;
}

void PreviewWidget::SetFocus(bool focus)
{
    if (focus == m_isFocus)
        return;
    m_isFocus = focus;
    emit isFocusChanged();
}

// The video page is compared by pointer, because it joins the stack only with the first frame and
// leaves it in StopPlay; without it the answer is false. The other pages have fixed indexes.
bool PreviewWidget::ShowsPage(int page) const
{
    if (page == VideoPage)
        return m_video && m_stack->currentWidget() == m_video;
    return m_stack->currentIndex() == page;
}

// For VideoPage the caller must make sure that m_video exists. m_currentPage is left alone, so the
// caller decides when the record changes.
void PreviewWidget::ShowPage(int page)
{
    if (page == VideoPage)
        m_stack->setCurrentWidget(m_video);
    else
        m_stack->setCurrentIndex(page);
    // The stack raises the page it shows; kept at the bottom it leaves the labels, the badge, the
    // talk indicator, the arrows and the toasts above it.
    m_stack->currentWidget()->lower();
}

void PreviewWidget::SetTag(const QString& color, const QString& text)
{
    m_onlineTag->SetTextColor(QColor(color));
    m_onlineTag->SetText(text);
}

void PreviewWidget::RaiseLabels()
{
    m_nameLabel->raise();
    m_onlineTag->raise();
}

// Stores the mode first, because IsCompact, TalkStrip and ApplyTimeHintMode read m_gridMode. An
// open failed page is filled again, since the compact form drops its reason text and uses other
// button words and widths.
void PreviewWidget::SetPreviewMode(int mode)
{
    m_gridMode = mode;
    if (m_currentPage == FailedPage)
        SetFailedType(m_failedType, mode);

    if (mode == 4)
        m_timeMargin = 6;
    else if (mode < 4)
        m_timeMargin = 10;
    ApplyTimeHintMode();

    if (IsCompact())
        SetArrowSet(1, 4);
    else
        SetArrowSet(0, 10);

    if (m_talkIndicator) {
        m_talkIndicator->SetImage(TalkStrip(), kTalkFrames);
        PlaceByIndicatorRule(m_talkIndicator);
    }
    if (m_recordHint) {
        MoveBadge();
        m_recordHint->SetShowLabel(!(mode == 4 || IsCompact()));
    }
}

void PreviewWidget::ApplyTimeHintMode()
{
    if (!m_timeHint)
        return;
    if (IsCompact()) {
        m_timeHint->hide();
    } else if (m_gridMode == 4) {
        m_timeHint->setFixedSize(98, 20);
        m_timeHint->SetFontSize(8);
    } else if (m_gridMode < 4) {
        m_timeHint->setFixedSize(138, 28);
        m_timeHint->SetFontSize(12);
    }
}

void PreviewWidget::SetArrowSet(int index, int margin)
{
    m_arrowMargin = margin;
    if (m_idle || !m_arrows[0])
        return;
    for (QYkWidget::IButton* arrow : m_arrows)
        arrow->SetImageIndex(index);
    PlaceArrows();
}

// Lays the arrows out as a cross near the bottom edge. With 40-pixel square arrows, a 400 by 300
// window and margin 10, sideY is 300 - 10 - 40 - 20 = 230; left lands at (160, 230), right at
// (200, 230), up at (180, 210) and down at (180, 250).
void PreviewWidget::PlaceArrows()
{
    if (!m_arrows[0])
        return;
    const QYkWidget::IButton* left = m_arrows[PtzLeft];
    const QYkWidget::IButton* right = m_arrows[PtzRight];
    const QYkWidget::IButton* up = m_arrows[PtzUp];
    const QYkWidget::IButton* down = m_arrows[PtzDown];
    const int w = width();
    const int h = height();
    const int m = m_arrowMargin;
    const int sideY = h - m - left->height() - down->height() / 2;
    m_arrows[PtzLeft]->move(w / 2 - up->width() / 2 - left->width() / 2, sideY);
    m_arrows[PtzRight]->move(w / 2 + up->width() / 2 - right->width() / 2, sideY);
    m_arrows[PtzUp]->move(w / 2 - up->width() / 2, sideY - up->height() / 2);
    // The down arrow keeps 10 pixels from the bottom whatever the margin.
    m_arrows[PtzDown]->move(w / 2 - up->width() / 2, h - down->height() - 10);
}

// Starts a play: the arrows are made on the first call and stay hidden until the pointer enters
// with pan-tilt open, and clearing m_idle lets SetDisplay take frames.
void PreviewWidget::ShowConnecting()
{
    if (!m_arrows[0])
        MakeArrows();
    for (QYkWidget::IButton* arrow : m_arrows)
        arrow->hide();
    m_idle = false;
    m_connecting->Start();
    ShowPage(ConnectingPage);
    SetTag(kWhite, tr("连接中..."));
    m_onlineTag->raise();
    m_onlineTag->show();
    m_nameLabel->raise();
    m_nameLabel->show();
    m_currentPage = ConnectingPage;
}

bool PreviewWidget::IsConnecting() const
{
    return ShowsPage(ConnectingPage);
}

void PreviewWidget::SetDisplay(QByteArray frameBuffer, int frameWidth, int frameHeight)
{
    // Frames that arrive after StopPlay would otherwise make the video widget again and cover the
    // idle page.
    if (m_idle)
        return;
    if (!m_video) {
        m_video = SpareVideoWidgets::Take(this);
        if (!m_video)
            m_video = new GLYuvWidget(this);
        m_video->setObjectName(QStringLiteral("video"));
        m_timeHint = new DateTimeHint(m_video);
        // Sized for the grid now rather than at the next change of the grid.
        ApplyTimeHintMode();
        // The video is not in the stack yet, so the window's width is used in place of its own;
        // SetTimeHint later places the hint by the video's width.
        m_timeHint->move(width() - m_timeHint->width() - m_timeMargin, m_timeMargin);
        m_timeHint->raise();
        m_timeHint->hide();
        m_stack->addWidget(m_video);
        m_connecting->Stop();
    }
    // After RestartPreview the first frame only starts the delay and leaves m_currentPage alone.
    // The flag is cleared, so the next frame already records VideoPage, while the animation runs
    // on until the timer stops it.
    if (m_restartPending) {
        if (m_restartTimerId != 0)
            killTimer(m_restartTimerId);
        m_restartTimerId = startTimer(kRestartDelayMs);
        m_restartPending = false;
    } else {
        m_currentPage = VideoPage;
    }
    SetTag(kWhite, tr("在线"));
    RaiseLabels();
    MoveBadge();
    ShowPage(VideoPage);
    m_video->SetDisplay(frameBuffer, frameWidth, frameHeight);
    ++m_framesShown;

    if (m_poorNetworkTimerId != 0)
        killTimer(m_poorNetworkTimerId);
    m_poorNetworkTimerId = startTimer(kPoorNetworkMs);
}

void PreviewWidget::RestartPreview()
{
    m_restartPending = true;
}

void PreviewWidget::SetTimeHint(QString time)
{
    if (!m_timeHint)
        return;
    if (!IsCompact() && m_timeHint->isHidden())
        m_timeHint->show();
    // Placed on each call, since the video may have been resized; for a 640-pixel video, a
    // 138-pixel hint and margin 10, x is 492. The hint is a child of the video, so m_video is set
    // whenever the hint is.
    m_timeHint->move(m_video->width() - m_timeHint->width() - m_timeMargin, m_timeMargin);
    m_timeHint->SetText(time);
}

// Fills the failed page from the tables, which type indexes; the range check keeps the index
// within them. SetPreviewMode calls it again with the stored type when the mode changes. The video
// widget stays, so a frame accepted later puts the picture back.
void PreviewWidget::SetFailedType(int type, int previewMode)
{
    if (type < ConnectionFailed || type > NoPassword)
        return;
    QString buttonText = tr(kButtonTexts[type]);
    int buttonWidth = kLinkButtonWidth;
    m_failedText->show();
    m_failedText->SetText(tr(kReasonTexts[type]));
    if (previewMode == kCompactMode) {
        m_failedText->hide();
        buttonText = tr(kCompactButtonTexts[type]);
        buttonWidth = kCompactButtonWidths[type];
    }
    // In English the width is measured from the words chosen above, which replaces the table width
    // in the compact form too.
    if (m_language == SettingsLanguage::kEnglish) {
        QFont font(QYkWidget::FontFamilies()[1]);
        font.setPixelSize(16);
        buttonWidth = QFontMetrics(font).horizontalAdvance(buttonText);
    }
    m_failedButton->setText(buttonText);
    m_failedButton->setFixedWidth(buttonWidth);

    m_failedType = type;
    m_failedIcon->SetImage(kReasonIcons[type]);
    // Nothing shows the connecting animation any more, and a pending restart delay must not bring
    // the last picture back over the failure.
    m_connecting->Stop();
    if (m_restartTimerId != 0) {
        killTimer(m_restartTimerId);
        m_restartTimerId = 0;
    }
    ShowPage(FailedPage);
    m_currentPage = FailedPage;

    // The tag may still carry the connecting text, and SetDeviceOnlineState skips a state it
    // already knows, so the stored state is written out here. Values other than 0 and 1 leave the
    // tag as it is.
    if (m_onlineState == 0)
        SetTag(kOfflineColor, tr("离线"));
    else if (m_onlineState == 1)
        SetTag(kWhite, tr("在线"));
    RaiseLabels();
}

void PreviewWidget::SetDeviceName(QString name)
{
    m_nameLabel->SetText(name);
    m_nameLabel->raise();
    m_nameLabel->move(10, height() - m_nameLabel->height() - 10);
    m_nameLabel->show();
}

// A report that comes while connecting is dropped, not stored, so the connecting text stays and
// the caller must report again later. A 0 during video is stored, but the tag keeps saying online
// because the picture is showing; if SetFailedType follows, it reads the stored 0 and writes the
// offline tag.
void PreviewWidget::SetDeviceOnlineState(int onlineState)
{
    if (ShowsPage(ConnectingPage) || onlineState == m_onlineState)
        return;
    m_onlineState = onlineState;
    if (onlineState == 1)
        SetTag(kWhite, tr("在线"));
    else if (onlineState == 0 && ShowsPage(VideoPage))
        SetTag(kWhite, tr("在线"));
    else if (onlineState == 0)
        SetTag(kOfflineColor, tr("离线"));
}

// Nothing is remembered for later: a call before the first frame does not reach the video made
// afterwards, so the caller must repeat it then.
void PreviewWidget::EnablePanoHY(GLYuvWidget::PanoMode mode, int panoX, int panoY, int panoR)
{
    if (m_video)
        VideoDewarping::Enable(*m_video, mode, panoX, panoY, panoR);
}

void PreviewWidget::DisablePano()
{
    if (m_video)
        m_video->DisablePano();
}

void PreviewWidget::SetExpandModeHY(int mode)
{
    if (m_video)
        VideoDewarping::SetExpandMode(*m_video, mode);
}

bool PreviewWidget::IsPanoHYEnabled() const
{
    return m_video && m_video->IsPanoHYEnabled();
}

// Only arms the arrows and picks their size; enterEvent shows them, so with the pointer already
// inside they appear when it next enters.
void PreviewWidget::OpenPtz()
{
    const bool small = m_gridMode == 5 || IsCompact();
    m_arrowMargin = small ? 4 : 10;
    if (m_arrows[0]) {
        for (QYkWidget::IButton* arrow : m_arrows)
            arrow->SetImageIndex(small ? 1 : 0);
    }
    m_ptzOpen = true;
    PlaceArrows();
}

void PreviewWidget::ClosePtz()
{
    m_ptzOpen = false;
}

QString PreviewWidget::TalkStrip() const
{
    return (m_gridMode == 4 || IsCompact()) ? QStringLiteral(":/UI/intercom_64.png")
                                            : QStringLiteral(":/UI/intercom.png");
}

// Puts a widget 6 pixels right of the name label with the bottom edges level: for a label at (10,
// 268) sized 80 by 22, a 64-pixel-high widget goes to (96, 226). The talk indicator and its
// closing toast share the spot.
void PreviewWidget::PlaceByIndicatorRule(QWidget* widget) const
{
    const QRect label = m_nameLabel->geometry();
    widget->move(label.x() + label.width() + 6, label.y() + label.height() - widget->height());
}

void PreviewWidget::StartIntercom(int)
{
    // A second start replaces the running indicator.
    DeleteTalkIndicator();
    m_talkIndicator = new LoadingWidget(TalkStrip(), kTalkFrames, this);
    m_talkIndicator->setObjectName(QStringLiteral("talkIndicator"));
    PlaceByIndicatorRule(m_talkIndicator);
    m_talking = true;
    m_talkIndicator->Start();
    m_talkIndicator->raise();
    m_talkIndicator->show();
}

void PreviewWidget::StopIntercom()
{
    auto* toast = new TextHintWidget(tr("对讲结束!"), 12, this);
    toast->setFixedSize(74, 26);
    toast->SetDuration(1000);
    PlaceByIndicatorRule(toast);
    toast->ShowHint();
    // The lambda runs inside a signal of the toast itself, so deleteLater waits for the event loop
    // instead of destroying the sender in mid-signal. With the toast as context, the connection
    // goes when it does.
    connect(toast, &TextHintWidget::sigHide, toast, [toast] {
        toast->close();
        toast->deleteLater();
    });
    m_talking = false;
    DeleteTalkIndicator();
}

// The QPointer turns null with the delete, so a second call returns at the top and callers need
// not know whether talk is on.
void PreviewWidget::DeleteTalkIndicator()
{
    if (!m_talkIndicator)
        return;
    m_talkIndicator->Stop();
    m_talkIndicator->close();
    delete m_talkIndicator.data();
}

void PreviewWidget::MoveBadge()
{
    if (m_recordHint)
        m_recordHint->move(m_onlineTag->x() + m_onlineTag->width() + 10, m_onlineTag->y());
}

// A running badge is kept and the new min and sec are dropped, so a repeated start does not reset
// it.
void PreviewWidget::StartRecord(int min, int sec)
{
    if (m_recordHint)
        return;
    m_recordHint = new RecordHint(min, sec, this);
    MoveBadge();
    m_recordHint->raise();
    m_recordHint->show();
}

void PreviewWidget::StartRecord()
{
    StartRecord(0, 0);
}

void PreviewWidget::StopRecord(QImage& image, int mode)
{
    if (m_recordHint) {
        // Stop() deletes it later; forgetting it now lets a new badge start at once.
        m_recordHint->Stop();
        m_recordHint = nullptr;
    }
    ShowToast({tr("录屏完成!"), tr("录屏完成!已保存至文件")}, image, mode);
}

void PreviewWidget::StopRecord()
{
    delete m_recordHint.data();
}

void PreviewWidget::ScreenshotSuc(QImage& image, int mode)
{
    ShowToast({tr("截图完成!"), tr("截图完成!已保存至文件")}, image, mode);
}

void PreviewWidget::ShowToast(const QStringList& texts, const QImage& image, int mode)
{
    auto* toast = new ScreenshotSucHint(mode, image, texts, this);
    toast->move(m_nameLabel->x(), m_nameLabel->y() - toast->height() - 6);
    toast->show();
}

void PreviewWidget::PlayingHere(int)
{
    auto* hint = new PlayingHereHint(200, 30, 12, this);
    hint->move(width() / 2 - hint->width() / 2, height() / 2 - hint->height() / 2);
    hint->raise();
    hint->show();
}

void PreviewWidget::StopPlay()
{
    // The hint is a child of the video and would go along with it to the spare widgets, so it is
    // deleted first.
    if (m_timeHint) {
        m_timeHint->hide();
        delete m_timeHint.data();
    }
    // The stack forgets the video page when its widget goes.
    ShowPage(IdlePage);
    SpareVideoWidgets::Give(m_video.data(), this);
    // The widget may live on as a spare, and then the QPointer would not clear itself; the next
    // play would skip making its video page.
    m_video.clear();
    DeleteTalkIndicator();
    m_talking = false;
    delete m_recordHint.data();
    m_nameLabel->hide();
    m_onlineTag->hide();
    m_connecting->Stop();
    m_currentPage = IdlePage;
    m_ptzOpen = false;
    m_idle = true;
    update();
}

void PreviewWidget::mousePressEvent(QMouseEvent* event)
{
    emit pressed();
    QYkWidget::Widget::mousePressEvent(event);
}

void PreviewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit sigDoubleClick();
    QYkWidget::Widget::mouseDoubleClickEvent(event);
}

void PreviewWidget::enterEvent(QEvent* event)
{
    if (m_ptzOpen && m_arrows[0]) {
        PlaceArrows();
        for (QYkWidget::IButton* arrow : m_arrows) {
            arrow->raise();
            arrow->show();
        }
    }
    QYkWidget::Widget::enterEvent(event);
}

// Does not ask m_ptzOpen, so arrows left on screen by ClosePtz go away here. Moving onto an arrow
// sends no leave event to the window, since Qt counts a child as inside its parent.
void PreviewWidget::leaveEvent(QEvent* event)
{
    if (!m_idle && m_arrows[0]) {
        for (QYkWidget::IButton* arrow : m_arrows)
            arrow->hide();
    }
    QYkWidget::Widget::leaveEvent(event);
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this, BackgroundColor());
    QPainter& painter = offscreen.painter();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#f3f3f3"));
    painter.drawRect(rect().adjusted(2, 2, -2, -2));
    // Set after the fill, so only the frame fades. The 4-pixel pen is centred on the window's
    // edge, so about half of it is cut off and the visible rest covers the band.
    painter.setOpacity(m_borderOpacity);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor("#4c84ff"), 4));
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

void PreviewWidget::resizeEvent(QResizeEvent* event)
{
    QYkWidget::Widget::resizeEvent(event);
    if (m_talking && m_talkIndicator) {
        m_talkIndicator->SetImage(TalkStrip(), kTalkFrames);
        PlaceByIndicatorRule(m_talkIndicator);
        m_talkIndicator->raise();
        m_talkIndicator->show();
    }
    if (m_ptzOpen)
        PlaceArrows();
    m_nameLabel->move(10, height() - m_nameLabel->height() - 10);
    // Must come after the name label has moved, because it places the talk indicator beside the
    // label again.
    SetPreviewMode(m_gridMode);
}

void PreviewWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_restartTimerId && m_restartTimerId != 0) {
        killTimer(m_restartTimerId);
        m_restartTimerId = 0;
        // StopPlay does not stop this timer, so the video may be gone when it fires; then only the
        // id is cleared.
        if (m_video) {
            ShowPage(VideoPage);
            m_currentPage = VideoPage;
            m_connecting->Stop();
        }
    } else if (event->timerId() == m_poorNetworkTimerId && m_poorNetworkTimerId != 0) {
        // Nothing selects the poor-network page yet; the timer only ends itself.
        killTimer(m_poorNetworkTimerId);
        m_poorNetworkTimerId = 0;
    } else {
        QYkWidget::Widget::timerEvent(event);
    }
}
