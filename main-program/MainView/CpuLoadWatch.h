#pragma once
// Counts the main window's one-second looks at the processor load: fifteen looks in a row
// above half load ask for the hint, once per run. GUI thread only.
class CpuLoadWatch {
public:
    static constexpr int kTicks = 15;

    // GUI thread. One look at load (0 to 1); true on the look that asks for the hint.
    // After that the watch is done and answers false.
    bool Add(double load);
    // GUI thread.
    bool Done() const { return m_done; }

private:
    int m_highTicks = 0;
    bool m_done = false;
};
