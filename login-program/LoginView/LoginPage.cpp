// The log-in container: the picture beside the log-in stack, the workers' connections, the
// client id of the QR log-in, and the pages that later work fills (QR, reset, register).
#include "LoginView.h"

#include "CompositeWidget.h"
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

namespace {
QWidget* EmptyPage(const QString& name)
{
    auto* page = new QYkWidget::Widget;
    page->setObjectName(name);
    return page;
}
}  // namespace

void LoginView::initLoginPage()
{
    auto* container = new QYkWidget::Widget(this);
    auto* row = new QYkWidget::HBLayout(container);
    auto* picture = new QYkWidget::Image(container);
    picture->setFixedSize(543, 483);
    picture->SetImage(QStringLiteral(":/UI/login_bg.png"));
    AddMoveWidget(picture);
    row->addWidget(picture);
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
    connect(this, &LoginView::sigGetQRCode, this, [this] { m_qrPollCount = 0; });
    connect(this, &LoginView::sigCheckQRCode, m_qrLoginSystem.get(), &QRLoginSystem::CheckQRCode);

    m_macText = ReadClientId();
    if (!m_macText.isEmpty())
        emit sigGetQRCode(m_macText);
}

QYkWidget::Widget* LoginView::BuildPageFrame(QLayout* form)
{
    auto* page = new QYkWidget::Widget;
    AddMoveWidget(page);
    auto* column = new QYkWidget::VBLayout(page);
    auto* titleBar = new QYkWidget::TitleBar(QString(), 1, 1, QStringLiteral(":/UI/login_minimizes_nor.png"), QString(),
                                             QString(), QStringLiteral(":/UI/login_close_nor.png"), 15, this);
    titleBar->setFixedHeight(54);
    AddMoveWidget(titleBar);
    connect(titleBar, &QYkWidget::TitleBar::sigClose, this, &QWidget::close);
    column->addWidget(titleBar);
    auto* row = new QYkWidget::HBLayout;
    row->addItem(new QYkWidget::HSItem(40));
    row->addLayout(form);
    row->addItem(new QYkWidget::HSItem(34));
    column->addLayout(row);
    column->addItem(new QYkWidget::FSItem);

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
    column->addWidget(bottom);
    return page;
}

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

void LoginView::ResetValidCodeButtons()
{
    m_phoneInput->HidePopup();
    m_phoneHint->SetText(QStringLiteral(" "));
    m_mailHint->SetText(QStringLiteral(" "));
    m_phonePassword->clear();
    m_mailPassword->clear();
    for (int* id : {&m_phoneResetTimerId, &m_mailResetTimerId})
        if (*id != 0) {
            killTimer(*id);
            *id = 0;
        }
    m_phoneCountdown = 59;
    m_mailCountdown = 59;
}

void LoginView::initQRCodePage()
{
    m_loginStack->addWidget(EmptyPage(QStringLiteral("qrLoginPage")));
}

void LoginView::initPhoneResetPage()
{
    m_loginStack->addWidget(EmptyPage(QStringLiteral("phoneResetPage")));
}

void LoginView::initMailResetPage()
{
    m_loginStack->addWidget(EmptyPage(QStringLiteral("mailResetPage")));
}

void LoginView::initRegisterPage()
{
    auto* container = new QYkWidget::Widget(this);
    container->setObjectName(QStringLiteral("registerContainer"));
    m_registerStack = new QYkWidget::SLayout(container);
    m_registerStack->addWidget(EmptyPage(QStringLiteral("phoneRegisterPage")));
    m_registerStack->addWidget(EmptyPage(QStringLiteral("mailRegisterPage")));
    m_registerStack->setCurrentIndex(1);
    m_topStack->addWidget(container);
}
