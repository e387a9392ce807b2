// The ways back to the login program: log-out, re-log-in after the account refused the token,
// and log-in from the mode without an account.
#include "MainView.h"

#include "DelDevView.h"
#include "MainViewLog.h"
#include "PreviewManager.h"
#include "ReLoginView.h"
#include "appcommon/HandOver.h"
#include "appcommon/SharedWord.h"

#include <memory>

void MainView::OnLogout()
{
    AskToStopRecordings([this] { HandOverToLogin(HandOverKind::Logout); });
}

void MainView::OnReLogin()
{
    HandOverToLogin(HandOverKind::ReLogin);
}

void MainView::OnLogInWithoutAccount()
{
    AskToStopRecordings([this] { HandOverToLogin(HandOverKind::LogInWithoutAccount); });
}

void MainView::OpenReLoginView()
{
    if (m_reLoginView && m_reLoginView->isVisible()) {
        m_reLoginView->raise();
        return;
    }
    m_reLoginView = QSharedPointer<ReLoginView>::create(this);
    PresentDialog(m_reLoginView.data());
    connect(m_reLoginView.data(), &ReLoginView::sigReLogin, this, &MainView::OnReLogin);
}

void MainView::AskToStopRecordings(std::function<void()> then, bool keepShortRecordings)
{
    if (m_recordingDevs.empty()) {
        then();
        return;
    }
    AskRecordingQuestion([this, then, keepShortRecordings] {
        if (keepShortRecordings && RecordingTooShort({}))
            return;
        StopAllRecordings();
        then();
    });
}

void MainView::AskRecordingQuestion(std::function<void()> onSure, std::function<void()> onNoAnswer)
{
    if (m_questionView && m_questionView->isVisible()) {
        m_questionView->raise();
        return;
    }
    m_questionView = QSharedPointer<DelDevView>::create(this);
    m_questionView->SetMessage(tr("录像中，停止录像并保存?"));
    m_questionView->SetTitle(tr("停止预览"));
    PresentDialog(m_questionView.data());
    // "确定" answers before the question closes.
    auto answered = std::make_shared<bool>(false);
    connect(m_questionView.data(), &DelDevView::sigSure, this, [answered, onSure] {
        *answered = true;
        onSure();
    });
    if (onNoAnswer)
        connect(m_questionView.data(), &QYkWidget::Window::closed, this, [answered, onNoAnswer] {
            if (!*answered)
                onNoAnswer();
        });
}

void MainView::HandOverToLogin(HandOverKind kind)
{
    VYR_LINE_LOG();
    const bool withAccount = kind == HandOverKind::Logout || kind == HandOverKind::ReLogin;
    // The login program may read the store as soon as it starts, so everything is on disk
    // first: what the destructor would save, and the log-in keys.
    StopAllRecordings();
    SaveState();
    if (withAccount) {
        m_settings->setValue(QStringLiteral("AutoFlag/autoFlag"), QStringLiteral("0"));
        const QVariant loginType = m_settings->value(QStringLiteral("LoginType/loginType"));
        const int type = loginType.isValid() ? loginType.toInt() : 0;
        if (type == 0 || type == 1)
            m_settings->setValue(QStringLiteral("LoginOutType/type"), type + 1);
    }
    m_settings->sync();
    // The workers end here, so recordings are written out before the process goes.
    ReleaseWorkers();
    EndDownloads();
    if (m_sharedWord) {
        const auto word = m_sharedWord->Read();
        if (word && (withAccount || *word != 0))
            m_sharedWord->Write(1);
    }
    HandOver::StartSibling(QStringLiteral("VyrLogin"), {QString()}, HandOver::SiblingEnvironment());
    HandOver::Exit(0);
}
