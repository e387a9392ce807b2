#pragma once
// The pause before the next try of a request that keeps failing: it starts short and
// doubles up to a ceiling.
class RetryDelay {
public:
    // Any thread. Pauses of firstMs, doubling, at most maxMs.
    RetryDelay(int firstMs, int maxMs);

    // Owner thread. The pause before the next try, in ms.
    int Next();

private:
    int m_nextMs;
    const int m_maxMs;
};
