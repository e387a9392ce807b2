// Microphone capture with a prepared source in place of the device.
#include "AudioInput.h"
#include "PcmSource.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

constexpr std::chrono::seconds kWait{10};

// The coded blocks one AudioInput emitted, taken on the capture thread.
class BlockCollector {
public:
    explicit BlockCollector(AudioInput& input)
    {
        // The direct connection runs the lambda on the emitting thread, so blocks arrive without
        // an event loop here. The block comes by reference and is copied into the list.
        QObject::connect(&input, &AudioInput::sigAudioInput, &input, [this](std::vector<char>& block) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_blocks.push_back(block);
            }
            m_added.notify_all();
        }, Qt::DirectConnection);
    }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate is checked before sleeping, so blocks that came before the call count, and
        // a spurious wake-up does no harm.
        return m_added.wait_for(lock, kWait, [&] { return m_blocks.size() >= count; });
    }
    std::vector<std::vector<char>> Blocks()
    {
        // Returns a copy, so a test can read it while capture goes on.
        std::lock_guard<std::mutex> lock(m_lock);
        return m_blocks;
    }

private:
    std::mutex m_lock;  // guards m_blocks
    std::condition_variable m_added;
    std::vector<std::vector<char>> m_blocks;
};

// PCM with a different value in every sample, so that each block starts somewhere else.
QByteArray Ramp(int bytes, int start = 0)
{
    QByteArray pcm(bytes, 0);
    for (int i = 0; i + 1 < bytes; i += 2) {
        // The cast wraps to 16 bits: at byte offset 1010 the product is 37370, stored as -28166.
        // Samples are written low byte first, and an odd last byte would stay 0.
        const auto sample = static_cast<int16_t>((start + i) * 37);
        pcm[i] = static_cast<char>(sample & 0xFF);
        pcm[i + 1] = static_cast<char>((sample >> 8) & 0xFF);
    }
    return pcm;
}

int16_t SampleAt(const char* bytes)
{
    // The low byte goes through uint8_t, or a value above 127 would be sign-extended and overwrite
    // the high byte. FA 91 gives 0x91FA, which is -28166.
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8));
}

class AudioInputTest : public ::testing::Test {
protected:
    std::unique_ptr<AudioInput> MakeInput()
    {
        // The lambda holds its own reference to the source, which the test also keeps, so the
        // counters can still be read after the input is destroyed.
        auto input = std::make_unique<AudioInput>(nullptr, [source = source](const QAudioFormat& format) {
            EXPECT_EQ(format, AudioInput::CaptureFormat());
            return PcmSource::MakePort(source);
        });
        return input;
    }
    // Queued, so it returns at once and Start runs on the thread the input lives on; the caller
    // has to wait for blocks or reads.
    static void Start(AudioInput& input) { QMetaObject::invokeMethod(&input, "Start", Qt::QueuedConnection); }
    // Waits until the capture loop has stopped the input stops times.
    bool WaitForStops(int stops)
    {
        return QTest::qWaitFor([&] { return source->Stops() >= stops; }, int(kWait.count() * 1000));
    }

    std::shared_ptr<PcmSource> source = std::make_shared<PcmSource>();
};

}  // namespace

TEST_F(AudioInputTest, EveryFull1010ByteBlockBecomesOne256ByteAdpcmBlock)
{
    auto input = MakeInput();
    BlockCollector collector(*input);
    // 1010 is three reads of 333 and 11 bytes more, so reads run across the block borders.
    source->SetReadSize(333);
    const QByteArray pcm = Ramp(5 * 1010 + 500);
    source->Feed(pcm);
    Start(*input);
    ASSERT_TRUE(collector.WaitFor(5));
    input->Stop();
    // Once the loop has stopped no further block can come, which makes the exact count below
    // reliable.
    ASSERT_TRUE(WaitForStops(1));
    const auto blocks = collector.Blocks();
    ASSERT_EQ(blocks.size(), 5u) << "a partial block was coded";
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // 1010 bytes are 505 samples: the 4-byte header holds the first one and the other 252
        // bytes hold two each, 1 + 504.
        ASSERT_EQ(blocks[i].size(), 256u);
        // An IMA ADPCM block opens with its first sample as it was.
        EXPECT_EQ(SampleAt(blocks[i].data()), SampleAt(pcm.constData() + i * 1010)) << "block " << i;
    }
}

TEST_F(AudioInputTest, AReadErrorLosesThePartialBlock)
{
    auto input = MakeInput();
    BlockCollector collector(*input);
    source->Feed(Ramp(600));
    source->FeedError();
    // The sizes make a mistake visible: 600 kept bytes and these 1420 would give 2020, exactly two
    // blocks instead of one. The start of 5000 gives the block a first sample other than the 0 of
    // the lost data.
    const QByteArray after = Ramp(1010 + 410, 5000);
    source->Feed(after);
    Start(*input);
    ASSERT_TRUE(collector.WaitFor(1));
    input->Stop();
    ASSERT_TRUE(WaitForStops(1));
    const auto blocks = collector.Blocks();
    ASSERT_EQ(blocks.size(), 1u) << "the bytes before the error were kept";
    EXPECT_EQ(SampleAt(blocks[0].data()), SampleAt(after.constData()));
}

TEST_F(AudioInputTest, AQuietSourceIsNotReadInAHotLoop)
{
    auto input = MakeInput();
    BlockCollector collector(*input);
    source->QuietAtFirst(std::chrono::milliseconds(2000));
    source->Feed(Ramp(1010));
    Start(*input);
    // The block that comes after the quiet time shows the loop read all through it.
    ASSERT_TRUE(collector.WaitFor(1));
    input->Stop();
    EXPECT_GT(source->QuietReads(), 0);
    // Over 2000 ms this allows one read every 2 ms on average.
    EXPECT_LT(source->QuietReads(), 1000) << "the loop spins while nothing comes";
}

TEST_F(AudioInputTest, TheInputLivesOnTheCaptureThreadAndASecondTalkCapturesAgain)
{
    auto input = MakeInput();
    BlockCollector collector(*input);
    source->Feed(Ramp(1010));
    Start(*input);
    ASSERT_TRUE(collector.WaitFor(1));
    EXPECT_TRUE(input->IsRunning());
    input->Stop();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_FALSE(input->IsRunning());

    source->Feed(Ramp(1010, 99));
    Start(*input);
    // The collector counts from its creation, so 2 means one new block from the second talk.
    ASSERT_TRUE(collector.WaitFor(2));
    input->Stop();
    ASSERT_TRUE(WaitForStops(2));
    // The port is kept between talks and goes with the input, so the counts below are read after
    // this.
    input.reset();

    EXPECT_EQ(source->PortsMade(), 1);
    EXPECT_EQ(source->PortsDestroyed(), 1);
    EXPECT_EQ(source->Starts(), 2);
    const auto threads = source->Threads();
    ASSERT_EQ(threads.size(), 1) << "the input was used on more than one thread";
    EXPECT_NE(*threads.begin(), QThread::currentThreadId());
}

TEST_F(AudioInputTest, DestroyingWhileCapturingEndsTheLoopAndClosesTheInput)
{
    auto input = MakeInput();
    Start(*input);
    // Nothing was fed, so a read is the only sign that the loop is running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->Reads() > 0; }, 10000));
    input.reset();
    // Checked without waiting: the destructor must not return before the loop has ended.
    EXPECT_EQ(source->Stops(), 1);
    EXPECT_EQ(source->PortsDestroyed(), 1);
}

TEST_F(AudioInputTest, BlocksReachTheGuiThreadThroughQueuedSignals)
{
    auto input = MakeInput();
    std::vector<std::vector<char>> received;
    QObject receiver;
    // The receiver lives on the test's thread, so the default connection queues each block, and Qt
    // has to know the argument type to copy it.
    QObject::connect(input.get(), &AudioInput::sigAudioInput, &receiver, [&](std::vector<char>& block) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        // Needs no lock, because the handler runs inside the qWaitFor below, on the thread that
        // reads the list.
        received.push_back(block);
    });
    source->Feed(Ramp(2 * 1010));
    Start(*input);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 2; }, 10000));
    input->Stop();
    EXPECT_EQ(received[0].size(), 256u);
}
