#pragma once
// A block of coded audio (std::vector<char>) as a Qt meta type, so captured blocks can
// cross threads in queued signals.
#include <QMetaType>

#include <vector>

Q_DECLARE_METATYPE(std::vector<char>)

// Any thread. Registers "std::vector<char>" and its reference form; repeating it is harmless.
void RegisterAudioBlockMetaTypes();
