/*
 * Keeps the day's start and its recordings in function-local statics, so the first call makes them
 * and later calls share the result.
 */
#include "CardDay.h"

#include <QTemporaryDir>

#include <ctime>

namespace CardDay {

int64_t Start()
{
    static const int64_t start = [] {
        const int64_t now = std::time(nullptr);
        // Drops the seconds since midnight: 100000 - 13600 = 86400.
        return now - now % 86400;
    }();
    return start;
}

const std::vector<Fakes::CardRecording>& Recordings()
{
    static const std::vector<Fakes::CardRecording> day = [] {
        QTemporaryDir made;
        return Fakes::MemoryCardService::MakeDay(Start(), made.path().toStdString());
    }();
    return day;
}

}  // namespace CardDay
