#pragma once
// The translation context of the playback tabs' own texts (memory card and cloud records).
#include <QCoreApplication>

class PlaybackTexts
{
    Q_DECLARE_TR_FUNCTIONS(PlaybackTabs)
};
