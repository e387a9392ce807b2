// The device-list page's deletion of a device: a question, then an unbind with an account or
// at once without one. Either way the device leaves every group: a device outside group 0
// would stay listed with its preview and nickname gone.
#include "MainView.h"

#include "DelDevView.h"
#include "DialogOnce.h"
#include "NicknameMap.h"
#include "PreviewWidget.h"

#include <algorithm>

using YK::Protocol::Device::Info;

void MainView::OnDelDevRequest(Info& devInfo, int groupId)
{
    const int area = m_previewModel.WindowOf(devInfo.id);  // -1 when no window shows it
    m_delDevGroupIndex = groupId;
    m_curDelDevInfo = devInfo;
    if (RaiseIfShown(m_delDevView))
        return;
    m_delDevView = QSharedPointer<DelDevView>::create(this);
    m_delDevView->SetTitle(tr("删除设备"));
    m_delDevView->SetMessage(tr("你确定要删除此设备?"));
    PresentDialog(m_delDevView.data());
    connect(m_delDevView.data(), &QYkWidget::Window::closed, m_delDevView.data(), &QWidget::close);
    connect(m_delDevView.data(), &DelDevView::sigSure, this, [this, area] { OnDelDevConfirmed(area); });
}

void MainView::OnDelDevConfirmed(int area)
{
    if (m_delDevGroupIndex < 0 || m_delDevGroupIndex >= m_devList.size())
        return;
    const auto& devices = m_devList[m_delDevGroupIndex].devList;
    const auto found = std::find_if(devices.cbegin(), devices.cend(),
                                    [this](const Info& device) { return device.id == m_curDelDevInfo.id; });
    if (found == devices.cend())
        return;
    m_delDevIndex = static_cast<int>(found - devices.cbegin());

    if (!m_noAccount) {
        if (m_unbindBusy)
            return;
        m_unbindBusy = true;
        emit sigUnbindDevice(m_userId, m_accessToken, m_curDelDevInfo.id);
        StartBusy();
        return;
    }
    const int devId = m_curDelDevInfo.id;
    OnDevUnbound(true, devId);  // the preview side lets the device go
    if (area >= 0 && area < m_previewWindows.size())
        m_previewWindows[area]->ClosePtz();
    ForgetNickname(devId);
    RemoveDeviceEverywhere(devId);
}

void MainView::OnUnbindFinished(bool isSuc, int devId)
{
    m_unbindBusy = false;
    StopBusy();
    if (!isSuc) {
        ShowNoticeHint(QStringLiteral(":/UI/tiips_icon_cancel.png"), tr("删除失败!"));
        return;
    }
    // The answer names the device: the position found at confirmation may be stale by now.
    ForgetNickname(devId);
    RemoveDeviceEverywhere(devId);
}

void MainView::ForgetNickname(int devId)
{
    {
        std::lock_guard<std::mutex> guard(g_devListLock);
        if (!g_nicknameMap.contains(devId))
            return;
        g_nicknameMap.remove(devId);
    }
    SaveNicknames();
}

bool MainView::RemoveDeviceEverywhere(int devId)
{
    bool removed = false;
    for (auto& group : m_devList) {
        const int before = group.devList.size();
        group.devList.erase(std::remove_if(group.devList.begin(), group.devList.end(),
                                           [devId](const Info& device) { return device.id == devId; }),
                            group.devList.end());
        removed = removed || group.devList.size() != before;
    }
    if (removed)
        CommitDevList();
    return removed;
}
