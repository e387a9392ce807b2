/*
 * Turns a spliter's signals into data that a test can wait on. Direct slots write pictures, sounds
 * and counts on the emitting thread, and the getters copy them out under the same mutex. WaitFor
 * and Drain poll through QTest::qWaitFor, so the caller's event loop keeps running meanwhile.
 */
#include "SpliterProbe.h"

#include <QMetaObject>
#include <QTest>

#include <atomic>
#include <memory>

using YK::Protocol::Device::FrameData;

void SpliterProbe::Attach(Mp4SpliterSystem& spliter)
{
    QObject::connect(&spliter, &Mp4SpliterSystem::sigSpliterFrameV, &spliter, [this](FrameData frame) {
        std::lock_guard<std::mutex> locker(m_lock);
        // QByteArray copies the bytes here, so the picture stays valid once the frame is gone.
        m_pictures.push_back({frame.timestamp, QByteArray(frame.data.data(), int(frame.data.size())), frame.width, frame.height});
    }, Qt::DirectConnection);
    QObject::connect(&spliter, &Mp4SpliterSystem::sigSpliterFrameA, &spliter, [this](FrameData frame) {
        std::lock_guard<std::mutex> locker(m_lock);
        m_sounds.push_back({frame.timestamp, frame.audio16k, frame.type});
    }, Qt::DirectConnection);
    QObject::connect(&spliter, &Mp4SpliterSystem::sigPlayOver, &spliter, [this] {
        std::lock_guard<std::mutex> locker(m_lock);
        ++m_playOvers;
    }, Qt::DirectConnection);
    QObject::connect(&spliter, &Mp4SpliterSystem::sigSpliterResult, &spliter, [this](bool ok) {
        std::lock_guard<std::mutex> locker(m_lock);
        m_failures += ok ? 0 : 1;
    }, Qt::DirectConnection);
}

std::vector<SpliterProbe::Picture> SpliterProbe::Pictures() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_pictures;
}

std::vector<SpliterProbe::Sound> SpliterProbe::Sounds() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_sounds;
}

int SpliterProbe::PlayOvers() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_playOvers;
}

int SpliterProbe::Failures() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_failures;
}

bool SpliterProbe::WaitFor(const std::function<bool(const SpliterProbe&)>& condition, int ms) const
{
    // The condition runs without m_lock held. It has to, as the getters it calls lock that mutex
    // themselves.
    return QTest::qWaitFor([&] { return condition(*this); }, ms);
}

bool SpliterProbe::Drain(Mp4SpliterSystem& spliter, int ms)
{
    // The flag is shared because the queued call may still run after a time-out has ended this
    // function.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(&spliter, [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return ran->load(); }, ms);
}
