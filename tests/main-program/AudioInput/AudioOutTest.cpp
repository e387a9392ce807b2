/*
 * Checks that AudioOut sends each audio block to the output for its sample rate, and that the
 * outputs are kept to one thread that is not the caller's. Most tests give AudioOut a factory that
 * makes a RecordingPort for each rate, and the ports write what reaches them into a Recording
 * shared with the test. As this happens on another thread, a test hands over its blocks, calls
 * Settle or makes a blocking call, and only then takes the Recording's lock and looks. The two
 * AudioOutDevice tests open real outputs and need a default output device.
 */
#include "AudioOut.h"
#include "DeviceAudioOutPort.h"

#include <QAudioDeviceInfo>
#include <QMutex>

#include <gtest/gtest.h>

#include <QThread>

#include <map>
#include <set>
#include <memory>

using YK::Protocol::Device::FrameData;

namespace {

// What the outputs of one AudioOut were given, by sample rate.
struct Recording {
    QMutex lock;  // guards everything below
    std::map<int, std::vector<char>> written;
    // Sum of what Write returned. A device that takes less than it is offered shows here as a
    // smaller number than the bytes in written.
    std::map<int, qint64> accepted;
    std::map<int, qreal> volume;
    std::map<int, bool> ready;
    std::set<QThread*> threads;  // every thread an output was made, used or deleted on
};

// Records what it is given and, when it wraps a device output, passes it on.
class RecordingPort final : public AudioOutPort {
public:
    RecordingPort(int sampleRate, std::shared_ptr<Recording> recording, std::unique_ptr<AudioOutPort> device,
                  bool ready)
        : m_rate(sampleRate), m_recording(std::move(recording)), m_device(std::move(device)), m_ready(ready)
    {
        QMutexLocker locker(&m_recording->lock);
        // The initialiser list has already set m_device and m_ready, so IsReady gives its final
        // answer here.
        m_recording->ready[m_rate] = IsReady();
        m_recording->threads.insert(QThread::currentThread());
    }
    ~RecordingPort() override
    {
        // The lock is released at the end of this body, before the members go, so a wrapped device
        // is deleted afterwards without the lock but on this same thread.
        QMutexLocker locker(&m_recording->lock);
        m_recording->threads.insert(QThread::currentThread());
    }
    // A wrapped device answers for itself; m_ready counts only for a port without one.
    bool IsReady() const override { return m_device ? m_device->IsReady() : m_ready; }
    qint64 Write(const char* data, qint64 length) override
    {
        // The device is written to before the lock is taken, so a slow device does not hold up a
        // test that is reading the Recording. Without a device the whole block counts as taken.
        const qint64 taken = m_device ? m_device->Write(data, length) : length;
        QMutexLocker locker(&m_recording->lock);
        m_recording->threads.insert(QThread::currentThread());
        // The first write creates the entry for its rate, so a rate missing from written has never
        // been written to.
        m_recording->written[m_rate].insert(m_recording->written[m_rate].end(), data, data + length);
        m_recording->accepted[m_rate] += taken;
        return taken;
    }
    void SetVolume(qreal volume) override
    {
        if (m_device)
            m_device->SetVolume(volume);
        QMutexLocker locker(&m_recording->lock);
        m_recording->threads.insert(QThread::currentThread());
        m_recording->volume[m_rate] = volume;
    }

private:
    int m_rate;
    std::shared_ptr<Recording> m_recording;
    std::unique_ptr<AudioOutPort> m_device;
    bool m_ready;
};

// The four default bytes are what the tests mean when they expect a size of 4.
FrameData Block(int type, bool audio16k, std::vector<char> data = {1, 2, 3, 4})
{
    FrameData frame;
    frame.type = type;
    frame.audio16k = audio16k;
    frame.data = std::move(data);
    return frame;
}

// Returns once everything handed to the outputs' thread so far has been done there.
void Settle(AudioOut& out)
{
    // Queued calls to one object run in the order they were posted, so this empty one runs after
    // the earlier ones. The caller must not be on the thread of out, where a blocking queued call
    // deadlocks. A failed assertion leaves only this function, not the test that called it.
    ASSERT_TRUE(QMetaObject::invokeMethod(&out, [] {}, Qt::BlockingQueuedConnection));
}

TEST(AudioOut, RoutesEachBlockByFrameTypeAndRateSelector)
{
    auto recording = std::make_shared<Recording>();
    AudioOut out(nullptr, [recording](int rate) {
        return std::make_unique<RecordingPort>(rate, recording, nullptr, true);
    });
    struct Case {
        int type;
        bool audio16k;
        int expectedRate;  // 0: dropped
    };
    // The selector picks between 8000 and 16000 for types 21, 22 and 26, but between 16000 and
    // 32000 for type 24. Any other type here must reach no output.
    const Case cases[] = {
        {21, false, 8000}, {21, true, 16000}, {22, false, 8000}, {22, true, 16000},
        {26, false, 8000}, {26, true, 16000}, {24, false, 16000}, {24, true, 32000},
        {23, false, 0},    {25, true, 0},     {0, false, 0},      {-1, false, 0},
    };
    // Each case gets its own byte value, 10 for the first, 11 for the second and so on, so a
    // failure message shows which block ended up where.
    char marker = 10;
    for (const Case& c : cases) {
        std::map<int, std::vector<char>> before;
        {
            QMutexLocker locker(&recording->lock);
            before = recording->written;
        }
        out.GetAudioFrameSlot(Block(c.type, c.audio16k, {marker, marker}));
        Settle(out);
        QMutexLocker locker(&recording->lock);
        // Looking at all rates also catches a block that went to a second output. For a dropped
        // block no rate equals 0, so every recording must be unchanged.
        for (int rate : AudioOut::kSampleRates) {
            std::vector<char> expected = before[rate];
            if (rate == c.expectedRate)
                expected.insert(expected.end(), {marker, marker});
            EXPECT_EQ(recording->written[rate], expected) << "type " << c.type << " 16k " << c.audio16k
                                                          << " at " << rate << " Hz";
        }
        ++marker;
    }
}

TEST(AudioOut, DropsEmptyBlocksAndBlocksForOutputsThatAreNotReady)
{
    auto recording = std::make_shared<Recording>();
    // Only the 16000 Hz output says it is not ready.
    AudioOut out(nullptr, [recording](int rate) {
        return std::make_unique<RecordingPort>(rate, recording, nullptr, rate != 16000);
    });
    EXPECT_TRUE(out.IsReady(8000));
    EXPECT_FALSE(out.IsReady(16000));
    EXPECT_FALSE(out.IsReady(44100));
    // An empty block for a ready output, a full one for the output that is not ready, then a full
    // one for a ready output. The last must still arrive after the two drops.
    out.GetAudioFrameSlot(Block(22, false, {}));
    out.GetAudioFrameSlot(Block(22, true));
    out.GetAudioFrameSlot(Block(24, true));
    Settle(out);
    QMutexLocker locker(&recording->lock);
    // Uses count, since operator[] would create the very entry that must be absent.
    EXPECT_EQ(recording->written.count(8000), 0u);
    EXPECT_EQ(recording->written.count(16000), 0u);
    EXPECT_EQ(recording->written[32000].size(), 4u);
}

TEST(AudioOut, VolumeReachesAllThreeOutputs)
{
    auto recording = std::make_shared<Recording>();
    AudioOut out(nullptr, [recording](int rate) {
        return std::make_unique<RecordingPort>(rate, recording, nullptr, true);
    });
    out.SetVolume(0.0);
    Settle(out);
    QMutexLocker locker(&recording->lock);
    // The size has to be checked first: operator[] gives 0.0 for a missing rate, so the loop alone
    // would pass even if no output had been told the volume.
    ASSERT_EQ(recording->volume.size(), 3u);
    for (int rate : AudioOut::kSampleRates)
        EXPECT_EQ(recording->volume[rate], 0.0) << rate;
}

TEST(AudioOut, QueuedBlocksReachTheirOutput)
{
    auto recording = std::make_shared<Recording>();
    AudioOut out(nullptr, [recording](int rate) {
        return std::make_unique<RecordingPort>(rate, recording, nullptr, true);
    });
    // Calling by name goes through Qt's meta-object system, so it fails unless the slot can be
    // invoked and its argument type is registered. The call blocks until the slot has returned,
    // which makes Settle unnecessary.
    ASSERT_TRUE(QMetaObject::invokeMethod(&out, "GetAudioFrameSlot", Qt::BlockingQueuedConnection,
                                          Q_ARG(YK::Protocol::Device::FrameData, Block(24, false))));
    QMutexLocker locker(&recording->lock);
    EXPECT_EQ(recording->written[16000].size(), 4u);
}

TEST(AudioOut, OutputsAreMadeUsedAndDeletedOnTheObjectsOwnThreadAlone)
{
    auto recording = std::make_shared<Recording>();
    // Qt cannot move an object with a parent to another thread. The second round checks that the
    // outputs stay off this thread in that case too.
    for (QObject* parent : {static_cast<QObject*>(nullptr), static_cast<QObject*>(new QObject)}) {
        {
            AudioOut out(parent, [recording](int rate) {
                return std::make_unique<RecordingPort>(rate, recording, nullptr, true);
            });
            // From this thread, directly and through a queued call, as the players do.
            out.GetAudioFrameSlot(Block(21, false));
            out.SetVolume(0.3);
            ASSERT_TRUE(QMetaObject::invokeMethod(&out, "GetAudioFrameSlot", Qt::QueuedConnection,
                                                  Q_ARG(YK::Protocol::Device::FrameData, Block(24, true))));
            // A child lives on its parent's thread, here the calling one, where the blocking call
            // in Settle would deadlock.
            if (!parent)
                Settle(out);
        }
        // Noted before the delete, after which the pointer's value may no longer be used. By now
        // out has gone with its scope; otherwise the parent would delete an object on the stack.
        const bool parented = parent != nullptr;
        delete parent;
        QMutexLocker locker(&recording->lock);
        // Only the round without a parent waited for its blocks, so only there is the queued one
        // certain to have been written.
        if (!parented)
            EXPECT_EQ(recording->written[32000].size(), 4u);
        // With out gone, the set covers deletion as well as making and use.
        EXPECT_EQ(recording->threads.size(), 1u);
        EXPECT_EQ(recording->threads.count(QThread::currentThread()), 0u);
        // The second round must be judged on its own threads.
        recording->threads.clear();
    }
}

// Needs the sound server that the test set-up starts (a PulseAudio null sink).
TEST(AudioOutDevice, AllThreeOutputsOpenOnTheDefaultDeviceAndTakeABlock)
{
    ASSERT_FALSE(QAudioDeviceInfo::defaultOutputDevice().isNull())
        << "no audio output device: is the PulseAudio null sink running?";
    auto recording = std::make_shared<Recording>();
    AudioOut out(nullptr, [recording](int rate) {
        // The true has no effect here, because the wrapped device answers IsReady.
        return std::make_unique<RecordingPort>(rate, recording, std::make_unique<DeviceAudioOutPort>(rate), true);
    });
    // 20 ms of silence at each rate.
    out.GetAudioFrameSlot(Block(22, false, std::vector<char>(320, 0)));
    out.GetAudioFrameSlot(Block(22, true, std::vector<char>(640, 0)));
    out.GetAudioFrameSlot(Block(24, true, std::vector<char>(1280, 0)));
    Settle(out);
    QMutexLocker locker(&recording->lock);
    // Two bytes a sample for 20 ms: 8000 * 0.02 * 2 = 320, and 32000 * 0.02 * 2 = 1280.
    const std::map<int, qint64> sizes{{8000, 320}, {16000, 640}, {32000, 1280}};
    for (int rate : AudioOut::kSampleRates) {
        EXPECT_TRUE(recording->ready[rate]) << rate << " Hz output did not open";
        EXPECT_EQ(recording->accepted[rate], sizes.at(rate)) << rate << " Hz output refused the block";
    }
}

TEST(AudioOutDevice, TheProgramsOwnOutputsAreReady)
{
    ASSERT_FALSE(QAudioDeviceInfo::defaultOutputDevice().isNull())
        << "no audio output device: is the PulseAudio null sink running?";
    // Without a factory AudioOut makes its own outputs, and they must be ready as soon as it is
    // constructed.
    AudioOut out;
    for (int rate : AudioOut::kSampleRates)
        EXPECT_TRUE(out.IsReady(rate)) << rate;
}

}  // namespace
