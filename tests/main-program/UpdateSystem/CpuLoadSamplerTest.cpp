// The load arithmetic through the reader and clock seam, on recorded statistics.
#include "CpuLoadSampler.h"
#include "ProcStatSource.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace {

// One scripted tick: what ReadStat returns, the text it hands out and the time on the clock.
struct Reading {
    bool readable = true;
    std::string text;
    int64_t now = 0;
};

// Answers from the front of a queue that the test owns. It removes nothing itself, so the clock
// and the statistics read within one tick belong to the same entry. The queue must outlive this
// object and hold an entry whenever the sampler ticks.
class RecordedSource : public CpuStatSource {
public:
    RecordedSource(std::deque<Reading>* readings, long ticksPerSecond, int processors)
        : m_readings(readings), m_ticksPerSecond(ticksPerSecond), m_processors(processors)
    {
    }

    bool ReadStat(std::string& text) override
    {
        const Reading& r = m_readings->front();
        text = r.text;
        return r.readable;
    }
    // The clock is read first on each tick; the reading is taken off after the statistics.
    int64_t NowMs() override { return m_readings->front().now; }
    long TicksPerSecond() override { return m_ticksPerSecond; }
    int Processors() override { return m_processors; }

private:
    std::deque<Reading>* m_readings;
    long m_ticksPerSecond;
    int m_processors;
};

// An 8-processor machine at 100 ticks per second, 1200 ms apart, one processor busy in
// between: user +120 ticks, idle +840 ticks.
const char* const kStatBefore =
    "cpu  152730 312 40121 9876543 2211 0 1345 0 0 0\n"
    "cpu0 19101 40 5010 1234560 280 0 170 0 0 0\n"
    "cpu1 19080 39 5020 1234580 270 0 168 0 0 0\n"
    "intr 9911223 0 9 0 0 0 0 0 0 1 0\n";
const char* const kStatAfter =
    "cpu  152850 312 40121 9877383 2211 0 1345 0 0 0\n"
    "cpu0 19221 40 5010 1234560 280 0 170 0 0 0\n"
    "cpu1 19080 39 5020 1234685 270 0 168 0 0 0\n"
    "intr 9911871 0 9 0 0 0 0 0 0 1 0\n";

constexpr int64_t kStart = 1700000000000;

// "cpu" line whose busy fields add up to busyTicks (all in user).
std::string CpuLine(uint64_t busyTicks)
{
    // The idle field is the same in every line made here, so the expected loads follow from busy
    // ticks set against the clock, not from busy against idle ticks.
    return "cpu  " + std::to_string(busyTicks) + " 0 0 500000 0 0 0 0 0 0\n";
}

// The source inside the sampler keeps a plain pointer to readings. As readings is declared first,
// it is destroyed after the sampler.
class CpuLoadSamplerTest : public ::testing::Test {
protected:
    // Replaces any earlier sampler, so table-driven tests start each case without a baseline or
    // samples.
    void Make(long ticksPerSecond = 100, int processors = 8)
    {
        sampler = std::make_unique<CpuLoadSampler>(
            std::make_unique<RecordedSource>(&readings, ticksPerSecond, processors));
    }

    // Queues one reading, lets the sampler consume it and takes it off again whatever the outcome,
    // so a refused reading cannot leak into the next tick.
    bool Tick(const std::string& text, int64_t now, bool readable = true)
    {
        readings.push_back({readable, text, now});
        const bool ok = sampler->Tick();
        readings.pop_front();
        return ok;
    }

    std::deque<Reading> readings;
    std::unique_ptr<CpuLoadSampler> sampler;
};

// The first tick succeeds but only sets the baseline. The first sample comes from the second tick
// and carries that tick's time.
TEST_F(CpuLoadSamplerTest, NothingBeforeTheSecondTick)
{
    Make();
    EXPECT_EQ(sampler->Usage(), 0.0);
    ASSERT_TRUE(Tick(kStatBefore, kStart));
    EXPECT_EQ(sampler->Usage(), 0.0);
    EXPECT_TRUE(sampler->Samples().empty());
    ASSERT_TRUE(Tick(kStatAfter, kStart + 1200));
    ASSERT_EQ(sampler->Samples().size(), 1u);
    EXPECT_EQ(sampler->Samples().front().time, kStart + 1200);
}

TEST_F(CpuLoadSamplerTest, OneBusyProcessorOfEight)
{
    Make();
    ASSERT_TRUE(Tick(kStatBefore, kStart));
    ASSERT_TRUE(Tick(kStatAfter, kStart + 1200));
    // 120 busy ticks at 100 per second are 1200 ms of work; eight processors offer 8 * 1200 = 9600
    // ms in that time, and 1200 / 9600 is 0.125.
    EXPECT_DOUBLE_EQ(sampler->Usage(), 0.125);
}

TEST_F(CpuLoadSamplerTest, OtherTickRates)
{
    // 250 ticks per second, 4 processors, two of them busy for 1000 ms: busy +500 ticks.
    Make(250, 4);
    ASSERT_TRUE(Tick(CpuLine(1000000), kStart));
    ASSERT_TRUE(Tick(CpuLine(1000500), kStart + 1000));
    EXPECT_DOUBLE_EQ(sampler->Usage(), 0.5);
}

TEST_F(CpuLoadSamplerTest, ClockJumpsKeepTheLoadWithinRange)
{
    struct Case {
        const char* name;
        uint64_t busyAfter;  // ticks; 100 per second over 8 processors: 80 ticks = 100 ms per processor
        int64_t elapsedMs;
        double load;
    };
    // Backward steps of the clock or the counter give 0. With no time passed, any busy time counts
    // as full load and none as 0, which avoids a division by zero. Excess is capped: 20000 ticks
    // are 25000 ms per processor within 1000 ms, giving 1.
    const Case cases[] = {
        {"clock went back", 1000080, -5000, 0.0},
        {"clock stood still", 1000080, 0, 1.0},
        {"clock and busy time stood still", 1000000, 0, 0.0},
        {"clock leapt a day ahead", 1000080, 86400000, 100.0 / 86400000},
        {"more busy time than time passed", 1020000, 1000, 1.0},
        {"busy time went back", 999000, 1200, 0.0},
    };
    for (const Case& c : cases) {
        Make();
        ASSERT_TRUE(Tick(CpuLine(1000000), kStart)) << c.name;
        ASSERT_TRUE(Tick(CpuLine(c.busyAfter), kStart + c.elapsedMs)) << c.name;
        const double load = sampler->Usage();
        EXPECT_GE(load, 0.0) << c.name;
        EXPECT_LE(load, 1.0) << c.name;
        EXPECT_DOUBLE_EQ(load, c.load) << c.name;
    }
}

// The baseline tick yields no sample, so it takes kMaxSamples further ticks to fill the history.
// One more tick then pushes out the oldest, and the front moves from kStart + 1200 to kStart +
// 2400 while the size stays the same.
TEST_F(CpuLoadSamplerTest, OldestSampleDropsAfterEighteenHundred)
{
    Make();
    uint64_t busy = 1000000;
    int64_t now = kStart;
    ASSERT_TRUE(Tick(CpuLine(busy), now));
    for (std::size_t i = 0; i < CpuLoadSampler::kMaxSamples; ++i)
        ASSERT_TRUE(Tick(CpuLine(busy += 8), now += 1200));
    auto samples = sampler->Samples();
    ASSERT_EQ(samples.size(), 1800u);
    EXPECT_EQ(samples.front().time, kStart + 1200);

    ASSERT_TRUE(Tick(CpuLine(busy += 8), now += 1200));  // the 1801st
    samples = sampler->Samples();
    ASSERT_EQ(samples.size(), 1800u);
    EXPECT_EQ(samples.front().time, kStart + 2400);
    EXPECT_EQ(samples.back().time, now);
}

TEST_F(CpuLoadSamplerTest, UnusableReadingsChangeNothing)
{
    // The "unreadable" case carries valid text, so only the returned flag can cause the refusal.
    // The last case is 2^50 + 1, which fits in 64 bits and must therefore be refused by a limit on
    // the value, not by number overflow.
    const struct {
        const char* name;
        std::string text;
        bool readable;
    } cases[] = {
        {"unreadable", kStatBefore, false},
        {"empty", "", true},
        {"no cpu line first", "intr 1 2 3\ncpu  1 2 3 4\n", true},
        {"a single processor's line", "cpu0 1 2 3 4\n", true},
        {"three fields", "cpu  1 2 3\n", true},
        {"letters", "cpu  a b c d\n", true},
        {"negative", "cpu  -1 2 3 4\n", true},
        {"digits run into letters", "cpu  12x 3 4 5\n", true},
        {"beyond 64 bits", "cpu  99999999999999999999 0 0 0\n", true},
        {"beyond any real counter", "cpu  1125899906842625 0 0 0\n", true},
    };
    for (const auto& c : cases) {
        Make();
        ASSERT_TRUE(Tick(kStatBefore, kStart)) << c.name;
        EXPECT_FALSE(Tick(c.text, kStart + 600, c.readable)) << c.name;
        EXPECT_TRUE(sampler->Samples().empty()) << c.name;
        // The next good reading is measured from the last good one.
        ASSERT_TRUE(Tick(kStatAfter, kStart + 1200)) << c.name;
        // Had the refused reading at 600 ms moved the baseline's time, the same 1200 ms of work
        // would be spread over 8 * 600 ms and give 0.25.
        EXPECT_DOUBLE_EQ(sampler->Usage(), 0.125) << c.name;
    }
}

// Busy time goes from 100 + 50 to 160 + 50, which is 60 ticks or 600 ms. On one processor over
// 1200 ms that is 0.5, with the later fields absent.
TEST_F(CpuLoadSamplerTest, OlderKernelLineWithFourFields)
{
    Make(100, 1);
    ASSERT_TRUE(Tick("cpu  100 0 50 1000\n", kStart));
    ASSERT_TRUE(Tick("cpu  160 0 50 1060\n", kStart + 1200));
    EXPECT_DOUBLE_EQ(sampler->Usage(), 0.5);
}

// With zero ticks per second, ticks cannot be turned into time, so even a well-formed first
// reading is refused.
TEST_F(CpuLoadSamplerTest, UnusableTickRateChangesNothing)
{
    Make(0, 8);
    EXPECT_FALSE(Tick(kStatBefore, kStart));
}

// Reads the running machine's real statistics, so it checks form rather than values.
TEST(ProcStatSource, ReadsTheAggregateLine)
{
    ProcStatSource source;
    std::string text;
    ASSERT_TRUE(source.ReadStat(text));
    // rfind with position 0 is a prefix test. The space after "cpu" rules out a single processor's
    // line such as "cpu0".
    EXPECT_EQ(text.rfind("cpu ", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_GT(source.TicksPerSecond(), 0);
    EXPECT_GT(source.Processors(), 0);
    CpuLoadSampler sampler(std::make_unique<ProcStatSource>());
    EXPECT_TRUE(sampler.Tick());
}

}  // namespace
