// The top bar: logo, user icon and name (the account panel, or the log-in without an account),
// the window buttons with the close rules, and the download badge on the left bar.
#include "MainView.h"

#include "AccountView.h"
#include "DownloadView.h"
#include "NumHintWidget.h"
#include "PreviewManager.h"
#include "PreviewWidget.h"
#include "SharedState.h"
#include "widgets/ButtonColors.h"
#include "widgets/CheckBox.h"
#include "widgets/FontFamilies.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Image.h"
#include "widgets/TButton.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kBarHeight = 60;
constexpr int kNameFontSize = 14;
// Names this wide or wider are cut to their first characters and an ellipsis.
constexpr int kLongNameWidth = 113;
// The fixed width of a cut name, one pixel below the limit, so a cut name is as wide as the widest
// whole one.
constexpr int kShortNameWidth = 112;
constexpr int kShortNameLength = 11;
constexpr int kLogInWidth = 40;
// Measured from the download button's top left corner: 20 pixels right and 2 up, so the badge
// sticks out above the button.
const QPoint kBadgeOffset(20, -2);

// The first two groups are fully transparent and the last two share the text colours, so opening
// the panel changes nothing but the text. Closed, the name is grey with blue in its two middle
// states; open, it is blue with darker shades there.
QYkWidget::ButtonColors NameColors(bool panelOpen)
{
    const QColor normal(QStringLiteral("#5E5E5E"));
    const QColor blue(QStringLiteral("#4C84FF"));
    const QYkWidget::ButtonColors::Group none{{Qt::transparent, Qt::transparent, Qt::transparent, Qt::transparent}};
    const QYkWidget::ButtonColors::Group text =
        panelOpen ? QYkWidget::ButtonColors::Group{{blue, QColor(QStringLiteral("#4477e5")),
                                                    QColor(QStringLiteral("#3d6acc")), blue}}
                  : QYkWidget::ButtonColors::Group{{normal, blue, blue, normal}};
    return QYkWidget::ButtonColors(none, none, text, text);
}

// Text and width travel together because the button gets a fixed size and does not adapt to its
// text.
struct ShownName {
    QString text;
    int width;
};

// The name as the button shows it: whole while it is narrower than the limit, else cut.
ShownName FitUserName(const QString& name)
{
    // The font and pixel size have to match what the button draws with, or the measured width
    // would not fit the text. Index 1 needs FontFamilies() to hold at least two names.
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setPixelSize(kNameFontSize);
    const int natural = QFontMetrics(font).horizontalAdvance(name);
    // A name 112 pixels wide is shown whole at its own width; one of 113 becomes its first 11
    // characters and "..." in a button of 112.
    if (natural < kLongNameWidth)
        return {name, natural};
    return {name.left(kShortNameLength) + QStringLiteral("..."), kShortNameWidth};
}
}  // namespace

// Builds the bar from left to right, then the download badge and window, then the connections. It
// needs m_mainLayout, m_settings and m_noAccount to be set already. The download button may still
// be missing at this point, since PlaceDownloadBadge checks for it.
void MainView::InitTopBar()
{
    auto* bar = new QWidget(this);
    // LeaveFullScreen looks the bar up by this name, so both places have to change together.
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setFixedHeight(kBarHeight);
    bar->setStyleSheet(QStringLiteral(
        ".QWidget{ background: #ffffff;border-width: 1px 1px 1px 1px;border-color: #e6e6e6 }"));
    auto* row = new QYkWidget::HBLayout(bar);

    auto* logoCell = new QYkWidget::Widget(bar);
    logoCell->setFixedSize(250, kBarHeight);
    logoCell->SetBackgroundColor(QStringLiteral("#F4F7F9"));
    auto* logo = new QYkWidget::Image(logoCell);
    logo->setFixedSize(110, 24);
    logo->SetImage(QStringLiteral(":/UI/home_icon_logo.png"));
    auto* logoRow = new QYkWidget::HBLayout(logoCell);
    logoRow->addWidget(logo, 0, Qt::AlignCenter);
    row->addWidget(logoCell);
    // Up to 704 px: the bar's fixed items would otherwise make the window wider than its
    // smallest size.
    row->addItem(new QSpacerItem(704, 0, QSizePolicy::Maximum, QSizePolicy::Minimum));
    row->addStretch(1);
    row->addItem(new QYkWidget::HSItem(37));

    m_userIcon = new QYkWidget::CheckBox(QStringLiteral(":/UI/top_btn_user_unsel.png"),
                                         QStringLiteral(":/UI/top_btn_user_sel.png"), bar);
    m_userIcon->setObjectName(QStringLiteral("userIcon"));
    row->addWidget(m_userIcon);
    row->addItem(new QYkWidget::HSItem(10));

    auto* userArea = new QWidget(bar);
    userArea->setFixedSize(141, kBarHeight);
    userArea->setStyleSheet(QStringLiteral(".QWidget{ border-width: 1px 0px 1px 0px;border-color: #e6e6e6 }"));
    auto* userRow = new QYkWidget::HBLayout(userArea);
    userRow->addItem(new QYkWidget::HSItem(1));
    // The look without an account, where the name button serves as the log-in button; an account's
    // name replaces it below.
    ShownName shown{tr("登录"), kLogInWidth};
    if (!m_noAccount) {
        const QString key = QStringLiteral("LoginUserInfo/QRuserName");
        if (!m_settings->contains(key))
            m_settings->setValue(key, QString());
        shown = FitUserName(m_settings->value(key).toString());
    }
    m_userNameButton = new QYkWidget::TButton(shown.text, userArea);
    m_userNameButton->setObjectName(QStringLiteral("userNameButton"));
    m_userNameButton->SetFontSize(kNameFontSize);
    m_userNameButton->setFixedSize(shown.width, 18);
    m_userNameButton->SetFlat(true, false);
    SetUserButtonOpenColors(false);
    userRow->addWidget(m_userNameButton);
    userRow->addItem(new QYkWidget::VSItem(59));
    row->addWidget(userArea);

    m_windowButtons = new QYkWidget::TitleBar(QString(), 1, 1, QStringLiteral(":/UI/top_btn_minimizes.png"),
                                              QStringLiteral(":/UI/top_btn_maximizes.png"),
                                              QStringLiteral(":/UI/top_btn_reduction.png"),
                                              QStringLiteral(":/UI/top_btn_close.png"), 15, this);
    m_windowButtons->setObjectName(QStringLiteral("windowButtons"));
    m_windowButtons->setFixedSize(124, 59);
    row->addWidget(m_windowButtons);
    row->addItem(new QYkWidget::HSItem(5));
    m_mainLayout->addWidget(bar);

    // The child areas cover parts of the bar, so they are registered beside it. The user icon and
    // the name button are left out, as they take clicks of their own.
    for (QWidget* handle : {bar, static_cast<QWidget*>(logoCell), userArea, static_cast<QWidget*>(m_windowButtons)})
        AddMoveWidget(handle);

    // The badge is a child of the window rather than of the button, so the button's edges do not
    // clip it. In return it does not move with the button and has to be placed again on each
    // resize.
    m_downloadBadge = new NumHintWidget(this);
    m_downloadBadge->setObjectName(QStringLiteral("downloadBadge"));
    m_downloadBadge->hide();
    // Created without a parent, so it is a window of its own that would stay open after the main
    // window; the next connection closes it along.
    m_downloadView = QSharedPointer<DownloadView>::create();
    connect(this, &QYkWidget::Window::closed, m_downloadView.data(), &QWidget::close);
    connect(m_downloadView.data(), &DownloadView::downloadNumChanged, this,
            [this] { SetDownloadCount(m_downloadView->downloadNum()); });

    // The settings page offers the choice; the close button needs it from the start.
    g_minFlag = m_settings->value(QStringLiteral("SystemConfig/minFlag"), true).toBool();
    connect(m_windowButtons, &QYkWidget::TitleBar::sigClose, this, &MainView::OnCloseButton);
    connect(this, &QYkWidget::Window::sigResize, this, &MainView::PlaceDownloadBadge);
    // The icon acts through the name button: checking it clicks the name, which opens the panel
    // or, without an account, starts the log-in. Unchecking it closes the panel, and
    // OnAccountPanelClosed then resets the rest.
    connect(m_userIcon, &QYkWidget::CheckBox::clicked, this, [this] {
        if (m_userIcon->IsChecked())
            m_userNameButton->click();
        else if (m_accountView)
            m_accountView->close();
    });
    connect(m_userNameButton, &QYkWidget::TButton::clicked, this, &MainView::OnUserButtonClicked);
}

void MainView::SetUserButtonOpenColors(bool open)
{
    m_userNameButton->SetColors(NameColors(open));
}

void MainView::OnUserButtonClicked()
{
    if (m_noAccount) {
        OnLogInWithoutAccount();
        return;
    }
    // A second click closes the panel again.
    if (m_accountViewOpen) {
        if (m_accountView)
            m_accountView->close();
        return;
    }
    // Set here as well, because a click on the name reaches this point without having touched the
    // icon.
    m_userIcon->SetChecked(true);
    SetUserButtonOpenColors(true);
    // The panel receives the name as the button shows it, so a long name arrives already cut.
    m_accountView = new AccountView(m_userId, m_userNameButton->text(), m_accessToken, this);
    // The icon's position is mapped to window coordinates, as the panel is the window's child. The
    // 48 is 12 less than the bar's height, so the panel starts slightly over the bar.
    m_accountView->move(m_userIcon->mapTo(this, QPoint()).x() - 60, 48);
    m_accountView->show();
    m_accountView->raise();
    m_accountViewOpen = true;
    connect(m_accountView.data(), &AccountView::closed, this, &MainView::OnAccountPanelClosed);
    connect(m_accountView.data(), &AccountView::sigLogout, this, &MainView::OnLogout);
    // A press on the user icon or name is their own click, which closes the panel itself.
    connect(this, &QYkWidget::Window::sigMousePress, m_accountView.data(), [this] {
        // Without the isDown() tests, the press would close the panel and clear m_accountViewOpen,
        // and the click that follows on release would open it again at once.
        if (m_accountView && !m_userIcon->isDown() && !m_userNameButton->isDown())
            m_accountView->close();
    });
}

// Whichever way the panel closes, its closed signal ends here, so the icon, the flag and the
// colours return together. Code that wants the panel gone just calls close() on it.
void MainView::OnAccountPanelClosed()
{
    m_userIcon->SetChecked(false);
    m_accountViewOpen = false;
    SetUserButtonOpenColors(false);
}

// With g_minFlag set the program keeps running, and its recordings and downloads with it.
// Otherwise it ends: at once when nothing records, or after the question. No no-answer action is
// passed, so declining simply leaves the window open.
void MainView::OnCloseButton()
{
    if (g_minFlag) {
        // Without a tray nothing could bring a hidden window back.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            hide();
        else
            showMinimized();
        return;
    }
    if (!m_recordingDevs.empty()) {
        AskRecordingQuestion([this] { OnCloseConfirmed(); });
        return;
    }
    // The deletion waits for the event loop, so the icon still exists while the rest of this
    // function runs.
    m_trayIcon->deleteLater();
    StopPreviewWindows();
    ClearDownloads();
    close();
}

// The way out after a "yes". Recordings are stopped first, while their preview windows still play;
// then the previews end, the model is emptied and the window closes.
void MainView::OnCloseConfirmed()
{
    StopAllRecordings();
    m_trayIcon->deleteLater();
    StopPreviewWindows();
    ClearDownloads();
    // A copy on purpose: ClearWindow changes the model inside the loop, and iterating over the
    // model's own map could then break the iterator.
    const QMap<int, int> windows = m_previewModel.WindowDevices();
    for (auto it = windows.constBegin(); it != windows.constEnd(); ++it) {
        if (m_previewManager)
            m_previewManager->StopPreview(it.key());
        // value() gives null for an area without a window, so such an entry is still cleared from
        // the model.
        if (PreviewWidget* window = m_previewWindows.value(it.key())) {
            window->StopPlay();
            window->ClosePtz();
        }
        m_previewModel.ClearWindow(it.key());
    }
    // Comes after the loop, when the model no longer holds the closed windows.
    SyncDevicePlacement();
    close();
}

// Stops the playing but leaves the model as it is, so it can walk the map without a copy of its
// own. A device of 0 marks an empty window, which is skipped.
void MainView::StopPreviewWindows()
{
    const QMap<int, int>& windows = m_previewModel.WindowDevices();
    for (auto it = windows.constBegin(); it != windows.constEnd(); ++it)
        if (PreviewWidget* window = m_previewWindows.value(it.key()); window && it.value() != 0)
            window->StopPlay();
}

void MainView::PlaceDownloadBadge()
{
    // A resize can arrive before InitLeftBar has made the button. The badge needs no such test, as
    // InitTopBar makes it before connecting the signal.
    if (m_downloadButton)
        m_downloadBadge->move(m_downloadButton->mapTo(this, QPoint()) + kBadgeOffset);
}

// Called on each change of the download window's count. From hidden, a count of 3 clears the
// badge, raises it, places it and sets 3; a following 2 just sets the number.
void MainView::SetDownloadCount(int count)
{
    if (count <= 0) {
        m_downloadBadge->hide();
        return;
    }
    if (m_downloadBadge->isHidden() && !m_fullScreen) {
        m_downloadBadge->Clear();
        m_downloadBadge->raise();
        PlaceDownloadBadge();
    }
    // Runs in full screen too, so LeaveFullScreen finds the current number when it decides whether
    // to show the badge.
    m_downloadBadge->SetNum(count);
}
