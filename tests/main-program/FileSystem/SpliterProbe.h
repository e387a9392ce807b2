#pragma once
// Records what an Mp4SpliterSystem emits, on whatever thread it emits it. Declared before
// the spliter it watches.
#include "Mp4SpliterSystem.h"

#include <QByteArray>
#include <QList>

#include <mutex>
#include <vector>

class SpliterProbe {
public:
    struct Picture {
        qint64 timestamp = 0;
        QByteArray data;
        int width = 0;
        int height = 0;
    };
    struct Sound {
        qint64 timestamp = 0;
        bool audio16k = false;
        int type = 0;
    };

    // Test thread. Connects directly to the spliter's signals. The probe must outlive the
    // spliter: the sound decoder's thread emits until the spliter is gone.
    void Attach(Mp4SpliterSystem& spliter);

    // Any thread. Snapshots.
    std::vector<Picture> Pictures() const;
    std::vector<Sound> Sounds() const;
    int PlayOvers() const;
    int Failures() const;

    // Test thread. Waits up to ms for the condition on this probe.
    bool WaitFor(const std::function<bool(const SpliterProbe&)>& condition, int ms = 90000) const;
    // Test thread. Runs nothing on the spliter's thread and returns once it ran: every queued
    // call made before it has run by then.
    static bool Drain(Mp4SpliterSystem& spliter, int ms = 30000);

private:
    mutable std::mutex m_lock;  // guards everything below
    std::vector<Picture> m_pictures;
    std::vector<Sound> m_sounds;
    int m_playOvers = 0;
    int m_failures = 0;
};
