/*
 * Ties time_t and its reference form to one 64-bit integer meta type; a platform where time_t
 * differs in size or sign fails to compile.
 */
#include "TimeMetaType.h"

#include <QMetaType>

#include <ctime>
#include <type_traits>

void RegisterTimeMetaType()
{
    static_assert(sizeof(time_t) == sizeof(qint64) && std::is_signed_v<time_t>, "time_t travels as qint64");
    for (const char* name : {"time_t", "time_t&"})
        qRegisterMetaType<qint64>(name);
}
