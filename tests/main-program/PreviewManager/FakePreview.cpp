/*
 * Stands in for the library's preview object, so that a test can script its answers and read back
 * what was asked of it. Each fake the factory builds enters itself in the shared PreviewScript,
 * records its calls there and takes itself out when deleted. The script's lock guards these
 * records, because calls may come from several threads. The factory and the fakes keep references
 * to the script, so it must outlive them.
 */
#include "FakePreview.h"

#include <QThread>

#include <algorithm>

PreviewManager::PreviewFactory PreviewScript::Factory()
{
    return [this](const YK::Protocol::Device::LoginInfo& info, YK::Protocol::Device::PreviewHelper::FrameCallback cb) {
        return QSharedPointer<YK::Protocol::Device::PreviewHelper>(new FakePreview(info, std::move(cb), *this));
    };
}

FakePreview* PreviewScript::Newest()
{
    std::lock_guard<std::mutex> guard(lock);
    // Fakes are appended as they are created, so the last is the newest. The pointer is used after
    // the lock is released and is valid only until that fake is deleted.
    return live.empty() ? nullptr : live.back();
}

FakePreview::FakePreview(const YK::Protocol::Device::LoginInfo& info, FrameCallback callback, PreviewScript& script)
    : PreviewHelper(info, callback), m_callback(std::move(callback)), m_script(script)
{
    std::lock_guard<std::mutex> guard(m_script.lock);
    m_script.live.push_back(this);
}

FakePreview::~FakePreview()
{
    std::lock_guard<std::mutex> guard(m_script.lock);
    m_script.deletedOn.push_back(QThread::currentThread());
    m_script.live.erase(std::remove(m_script.live.begin(), m_script.live.end(), this), m_script.live.end());
}

FakePreview::PreviewResult FakePreview::Start(bool hd)
{
    std::lock_guard<std::mutex> guard(m_script.lock);
    m_script.starts.push_back(hd);
    return static_cast<PreviewResult>(m_script.startResult);
}

FakePreview::PreviewResult FakePreview::Restart(bool hd)
{
    std::lock_guard<std::mutex> guard(m_script.lock);
    m_script.starts.push_back(hd);
    return static_cast<PreviewResult>(m_script.restartResult);
}

void FakePreview::Stop()
{
    int delay = 0;
    {
        std::lock_guard<std::mutex> guard(m_script.lock);
        m_script.stopsAtMs.push_back(m_script.clock.elapsed());
        m_script.stoppedOn.push_back(QThread::currentThread());
        delay = m_script.stopDelayMs;
    }
    // Sleeps after the lock is released, so a long scripted delay does not hold up other threads
    // that record or read.
    QThread::msleep(static_cast<unsigned long>(delay));
}

void FakePreview::Record(Command command, int value, int speed)
{
    std::lock_guard<std::mutex> guard(m_script.lock);
    m_script.commands.emplace_back(command, value, speed);
}

void FakePreview::SetAudioState(bool on)
{
    Record(Audio, on ? 1 : 0, 0);
}

void FakePreview::PTZTurn(PTZTurnDirection direction, int speed)
{
    Record(Ptz, direction, speed);
}

void FakePreview::SetReverse()
{
    Record(Flip, 0, 0);
}

void FakePreview::SetColor(YK::Protocol::Device::ColorCtrl value)
{
    Record(Colour, value, 0);
}

void FakePreview::SetLight(YK::Protocol::Device::LightCtrl value)
{
    Record(Light, value, 0);
}
