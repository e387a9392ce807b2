// The QR log-in page: the code of the current QR text, the poll for the phone's confirmation
// and the hand-over once it comes.
#include "LoginView.h"

#include "CompositeWidget.h"
#include "QRCodeImage.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/Image.h"
#include "widgets/LoadingWidget.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QDebug>

namespace {

// The wait in milliseconds before each poll. Together with the limit below it gives 30 x 4 s = 120
// s.
constexpr int kPollMs = 4000;
// Answers awaited for one code: about two minutes.
constexpr int kMaxPollAnswers = 30;

// A panel that centres one widget both ways.
QYkWidget::Widget* CentredPanel(QWidget* content)
{
    auto* panel = new QYkWidget::Widget;
    auto* row = new QYkWidget::HBLayout(panel);
    row->setAlignment(Qt::AlignCenter);
    row->addWidget(content);
    return panel;
}

QYkWidget::Text* PageText(const QString& text, int fontSize)
{
    auto* label = new QYkWidget::Text(text);
    label->SetFontSize(fontSize);
    label->SetColor(QColor(QStringLiteral("#333333")));
    label->SetNoAutoWidth(true);
    return label;
}

}  // namespace

// Builds the page in its loading state; the picture arrives later through OnGetQRCodeFinished. The
// widgets that later methods switch or fill are kept in members, the rest belong to the page.
void LoginView::initQRCodePage()
{
    auto* page = new QYkWidget::Widget(this);
    page->setObjectName(QStringLiteral("qrLoginPage"));
    AddMoveWidget(page);
    auto* column = new QYkWidget::VBLayout(page);
    column->addWidget(NewTitleBar());

    auto* content = new QYkWidget::VBLayout;
    content->setAlignment(Qt::AlignHCenter);
    auto* backRow = new QYkWidget::HBLayout;
    backRow->addItem(new QYkWidget::HSItem(27));
    m_qrBackButton = new QYkWidget::IButton(QStringLiteral(":/UI/login_back.png"));
    m_qrBackButton->setFixedSize(24, 24);
    backRow->addWidget(m_qrBackButton);
    backRow->addItem(new QYkWidget::VSItem(24));
    content->addLayout(backRow);
    content->addItem(new QYkWidget::VSItem(10));
    auto* title = PageText(tr("扫码登录"), 18);
    AddMoveWidget(title);
    content->addWidget(title);
    content->addItem(new QYkWidget::VSItem(20));

    auto* codeBox = new QYkWidget::Widget;
    codeBox->setFixedSize(144, 144);
    codeBox->SetBackgroundColor(QStringLiteral("#F9F9F9"));
    auto* codeBoxRow = new QYkWidget::HBLayout(codeBox);
    codeBoxRow->setAlignment(Qt::AlignCenter);
    // Three panels share the one box. They have to be added in the order of QRLoading, QRShown and
    // QRFault, because those constants are used as indexes into this stack.
    m_qrStack = new QYkWidget::SLayout;
    m_qrLoading = new LoadingWidget(QStringLiteral(":/UI/login_loading_internet.png"), 16);
    m_qrStack->addWidget(CentredPanel(m_qrLoading));
    m_qrImage = new QYkWidget::Image;
    m_qrImage->setFixedSize(144, 144);
    m_qrStack->addWidget(m_qrImage);
    auto* faultIcon = new QYkWidget::Image;
    faultIcon->setFixedSize(57, 57);
    faultIcon->SetImage(QStringLiteral(":/UI/login_icon_internet_falut.png"));
    m_qrStack->addWidget(CentredPanel(faultIcon));
    // Starting on the loading panel also blocks RefreshQRCode, which treats that panel as a
    // request already under way.
    m_qrStack->setCurrentIndex(QRLoading);
    m_qrLoading->Start();
    codeBoxRow->addLayout(m_qrStack);
    auto* codeRow = new QYkWidget::HBLayout;
    codeRow->setAlignment(Qt::AlignHCenter);
    codeRow->addWidget(codeBox);
    content->addLayout(codeRow);

    content->addItem(new QYkWidget::VSItem(13));
    auto* hint = PageText(tr("打开vyrano App扫描二维码登录"), 14);
    AddMoveWidget(hint);
    content->addWidget(hint);
    content->addItem(new QYkWidget::VSItem(30));
    m_qrRefreshButton = new QYkWidget::TButton(tr("刷新二维码"));
    m_qrRefreshButton->setFixedSize(160, 40);
    m_qrRefreshButton->SetFlat(true, false);
    auto* refreshRow = new QYkWidget::HBLayout;
    refreshRow->setAlignment(Qt::AlignHCenter);
    refreshRow->addWidget(m_qrRefreshButton);
    content->addLayout(refreshRow);
    column->addLayout(content);
    column->addItem(new QYkWidget::FSItem);

    QWidget* bottom = NewRegisterBar(page);
    bottom->setFixedWidth(360);
    column->addWidget(bottom);
    m_loginStack->addWidget(page);

    connect(m_qrBackButton, &QAbstractButton::clicked, this, &LoginView::BackFromQRCodePage);
}

int LoginView::QRPanelIndex() const
{
    return m_qrStack->currentIndex();
}

// Takes the answer to a code request. A key that can be drawn replaces the loading panel with the
// picture; a failed request or a key that can't be drawn ends on the fault panel, which
// RefreshQRCode accepts as a starting point.
void LoginView::OnGetQRCodeFinished(bool isSuc, QString key)
{
    // A failure without an answer has shown the fault panel already; any other failure
    // shows it here, so that refresh can ask again.
    if (!isSuc) {
        ShowQRFault();
        return;
    }
    StartQRPoll();
    if (key.isEmpty())
        return;
    const QImage picture = QRCodeImage::Draw(key);
    if (picture.isNull()) {
        qDebug() << "QR text cannot be encoded";
        ShowQRFault();
        return;
    }
    // The image has one pixel for each module, so a version 4 code is 33 x 33 before it is shown
    // in the 144 px widget.
    m_qrPixmap = QPixmap::fromImage(picture);
    m_qrImage->SetPixmap(m_qrPixmap);
    m_qrLoading->Stop();
    m_qrStack->setCurrentIndex(QRShown);
}

// Can be called twice for one failure, since stopping the animation and choosing the panel again
// lead to the same state.
void LoginView::ShowQRFault()
{
    m_qrLoading->Stop();
    m_qrStack->setCurrentIndex(QRFault);
}

// StartQRPoll doesn't touch the counter, so it runs on from one timer to the next. A new code gets
// its full number of answers only when this is called for it.
void LoginView::ResetQRPollCount()
{
    m_qrPollCount = 0;
}

// Handles one answer of the poll and decides whether another follows. A confirmed log-in goes to
// the hand-over; "not confirmed yet" and a failed request both arm the timer again, so a single
// lost answer doesn't end the wait.
void LoginView::OnCheckQRCodeFinished(bool requestSuc, bool loginSuc)
{
    // An answer may still arrive after some log-in has handed over; it must not start a second
    // hand-over.
    if (m_handedOver)
        return;
    // Counts failed answers as well as good ones. The 30th returns here without arming the timer
    // again.
    if (++m_qrPollCount >= kMaxPollAnswers)
        return;
    if (requestSuc) {
        if (m_loginRequesting)
            return;
        if (loginSuc) {
            qDebug() << "QRCode Login succeeded";
            // Only the QR name is stored; LoginUserInfo/userName keeps the account of the last
            // phone or e-mail log-in.
            m_settings->setValue(QStringLiteral("LoginUserInfo/QRuserName"), m_qrLoginSystem->GetUserName());
            HandOverToMain(LoginKind::QR, m_qrLoginSystem->GetAccessToken(), m_qrLoginSystem->GetUserId());
            return;
        }
    } else {
        qDebug() << "QRCode Login Failed";
    }
    StartQRPoll();
}

void LoginView::StartQRPoll()
{
    // A new code while the last one is polled: one timer, one poll.
    if (m_qrPollTimerId != 0)
        killTimer(m_qrPollTimerId);
    // The ID of a running timer is never 0, which is why 0 can mean "no timer" in the test above.
    m_qrPollTimerId = startTimer(kPollMs, Qt::CoarseTimer);
}

void LoginView::OnQRCodeExpired()
{
    qDebug() << "qrCodeExpired";
}

// Only a failed request for the code itself replaces the picture. A network error of another type
// leaves the shown code in place.
void LoginView::OnQRNetworkError(QRLoginSystem::NetWorkType type)
{
    if (type == QRLoginSystem::QRCodeType)
        ShowQRFault();
}

// The loading panel doubles as the sign that a code has been asked for, so repeated clicks send
// one request. The panel is switched before the signal goes out, so the answer finds it in place.
void LoginView::RefreshQRCode()
{
    if (m_loginRequesting || m_qrStack->currentIndex() == QRLoading)
        return;
    m_qrLoading->Start();
    m_qrStack->setCurrentIndex(QRLoading);
    if (!m_macText.isEmpty())
        emit sigGetQRCode(m_macText);
}

// Returns to the page the QR icon was clicked on, as noted in m_qrReturnPage, and wipes that
// page's old message first.
void LoginView::BackFromQRCodePage()
{
    if (m_loginRequesting)
        return;
    if (m_qrReturnPage == MailLoginPage) {
        m_mailHint->SetText(QStringLiteral(" "));
        m_loginStack->setCurrentIndex(MailLoginPage);
    } else {
        m_phoneHint->SetText(QStringLiteral(" "));
        m_loginStack->setCurrentIndex(PhoneLoginPage);
    }
}
