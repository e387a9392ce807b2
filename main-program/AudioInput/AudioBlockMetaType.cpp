/*
 * Registers both spellings, by value and by reference, for queued signals.
 */
#include "AudioBlockMetaType.h"

void RegisterAudioBlockMetaTypes()
{
    qRegisterMetaType<std::vector<char>>("std::vector<char>");
    qRegisterMetaType<std::vector<char>>("std::vector<char>&");
}
