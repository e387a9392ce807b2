/*
 * Generates the clip first and builds the served recording only if that worked, so recording()
 * needs ok() to hold.
 */
#include "ServedRecording.h"

ServedRecording::ServedRecording(int seconds, int64_t recTime, int64_t serverTime)
{
    m_recipe.width = 320;
    m_recipe.height = 180;
    m_recipe.seconds = seconds;
    m_media = Fakes::LiveMedia::Generate(m_recipe, m_folder.path().toStdString());
    if (m_media)
        m_recording = Fakes::CloudDiskService::Recording::FromLiveMedia(*m_media, recTime, serverTime);
}
