// The log-in container: the picture beside the log-in stack, the workers' connections, the
// client id of the QR log-in, and the clean-up on every change of log-in page.
#include "LoginView.h"

#include "CompositeWidget.h"
#include "PageParts.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Image.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

// Builds the log-in half of the window and clears its pages whenever the user moves between them.
// The page builders run in the order of the LoginPage values, and the signals are connected after
// that, because ResetValidCodeButtons uses fields and hints of several pages without testing them
// for null. Requests travel as LoginView signals to the workers, and the answers come back to the
// On... handlers. The first QR request is emitted last, since a signal sent before its connection
// exists is lost; an empty client id sends none.
void LoginView::initLoginPage()
{
    auto* container = new QYkWidget::Widget(this);
    auto* row = new QYkWidget::HBLayout(container);
    row->addWidget(NewLoginPicture());
    m_loginStack = new QYkWidget::SLayout;
    row->addLayout(m_loginStack);
    initPhoneLoginPage();
    initMailLoginPage();
    initQRCodePage();
    initPhoneResetPage();
    initMailResetPage();
    m_loginStack->setCurrentIndex(PhoneLoginPage);
    m_topStack->addWidget(container);

    connect(this, &LoginView::sigGetCountryCode, m_loginSystem.get(), &LoginSystem::GetCountryCode);
    connect(m_loginStack, &QStackedLayout::currentChanged, this, &LoginView::ResetValidCodeButtons);
    connect(m_loginSystem.get(), &LoginSystem::sigNetworkError, this, &LoginView::OnLoginNetworkError);
    connect(m_loginSystem.get(), &LoginSystem::getCountryCodeFinished, this, &LoginView::OnGetCountryCodeFinished);
    connect(this, &LoginView::sigGetQRCode, m_qrLoginSystem.get(), &QRLoginSystem::GetQRCode);
    connect(this, &LoginView::sigGetQRCode, this, &LoginView::ResetQRPollCount);
    connect(this, &LoginView::sigCheckQRCode, m_qrLoginSystem.get(), &QRLoginSystem::CheckQRCode);
    connect(m_qrLoginSystem.get(), &QRLoginSystem::getQRCodeFinished, this, &LoginView::OnGetQRCodeFinished);
    connect(m_qrLoginSystem.get(), &QRLoginSystem::checkQRCodeFinished, this, &LoginView::OnCheckQRCodeFinished);
    connect(m_qrLoginSystem.get(), &QRLoginSystem::qrCodeExpired, this, &LoginView::OnQRCodeExpired);
    connect(m_qrLoginSystem.get(), &QRLoginSystem::sigNetworkError, this, &LoginView::OnQRNetworkError);
    connect(m_qrRefreshButton, &QAbstractButton::clicked, this, &LoginView::RefreshQRCode);
    connect(m_resetSystem.get(), &ResetSystem::sigNetworkError, this, &LoginView::OnResetNetworkError);

    m_macText = ReadClientId();
    if (!m_macText.isEmpty())
        emit sigGetQRCode(m_macText);
}

// The page is returned without a parent, so the caller has to put it into a layout or stack that
// takes ownership. The form ends up between the title bar and the register bar, with a spacer item
// under it.
QYkWidget::Widget* LoginView::BuildPageFrame(QLayout* form)
{
    auto* page = new QYkWidget::Widget;
    AddMoveWidget(page);
    auto* column = new QYkWidget::VBLayout(page);
    column->addWidget(NewTitleBar());
    column->addLayout(PageParts::SideMargins(form));
    column->addItem(new QYkWidget::FSItem);
    column->addWidget(NewRegisterBar(page));
    return page;
}

QWidget* LoginView::NewLoginPicture()
{
    auto* picture = new QYkWidget::Image(this);
    // The window is 903 x 483, so a picture 543 wide at full height leaves 903 - 543 = 360 pixels
    // for the log-in stack.
    picture->setFixedSize(543, 483);
    picture->SetImage(QStringLiteral(":/UI/login_bg.png"));
    AddMoveWidget(picture);
    return picture;
}

QWidget* LoginView::NewTitleBar(const QString& minImage, const QString& closeImage, int gap)
{
    auto* titleBar = new QYkWidget::TitleBar(QString(), 1, 1, minImage, QString(), QString(), closeImage, gap, this);
    titleBar->setFixedHeight(54);
    AddMoveWidget(titleBar);
    // The window has Qt::WA_DeleteOnClose set, so the close button ends in the destruction of the
    // whole LoginView, workers included.
    connect(titleBar, &QYkWidget::TitleBar::sigClose, this, &QWidget::close);
    return titleBar;
}

QWidget* LoginView::NewRegisterBar(QWidget* page)
{
    auto* bottom = new QYkWidget::Widget(page);
    bottom->setFixedHeight(60);
    bottom->SetBackgroundColor(QStringLiteral("#F8F8F8"));
    auto* bottomRow = new QYkWidget::HBLayout(bottom);
    bottomRow->addItem(new QYkWidget::FSItem);
    auto* noAccount = new QYkWidget::Text(tr("没有账号？"), bottom);
    noAccount->SetFontSize(14);
    bottomRow->addWidget(noAccount);
    auto* registerLink = new QYkWidget::TButton(tr("去注册"), bottom);
    registerLink->SetColors(QYkWidget::TButton::PresetColors());
    registerLink->SetAutoSize(true, 0);
    registerLink->SetFontSize(14);
    connect(registerLink, &QAbstractButton::clicked, this, &LoginView::OpenRegister);
    bottomRow->addWidget(registerLink);
    bottomRow->addItem(new QYkWidget::FSItem);
    return bottom;
}

// Does nothing while a log-in request is pending, so its answer still finds the log-in container
// in front. Otherwise the index change reaches OnTopStackChanged, which empties both passwords and
// the register pages before the register page is picked here: languages 0 and 1 get the phone
// page, the others the e-mail page.
void LoginView::OpenRegister()
{
    if (m_loginRequesting)
        return;
    m_topStack->setCurrentIndex(RegisterContainer);
    if (m_language == 0 || m_language == 1) {
        m_phoneHint->SetText(QStringLiteral(" "));
        m_registerStack->setCurrentIndex(0);
    } else {
        m_mailHint->SetText(QStringLiteral(" "));
        m_registerStack->setCurrentIndex(1);
    }
}

// Runs on each page change of the log-in stack and blanks the hints and passwords of both log-in
// pages, whichever page is shown. Code that switches the page and also sets a hint must therefore
// switch first, as StartAutoLogin does.
void LoginView::ResetValidCodeButtons(int index)
{
    m_phoneInput->HidePopup();
    m_phoneHint->SetText(QStringLiteral(" "));
    m_mailHint->SetText(QStringLiteral(" "));
    m_phonePassword->clear();
    m_mailPassword->clear();
    for (CodeForm* form : {&m_phoneResetForm, &m_mailResetForm}) {
        form->hint->SetText(QStringLiteral("  "));
        StopCountdown(*form);
        // Going from the phone reset page (3) back to phone log-in (0) empties both reset forms.
        // Going from 0 to 3 stops their countdowns but keeps what was typed.
        if (index == PhoneLoginPage || index == MailLoginPage)
            form->Clear();
    }
}
