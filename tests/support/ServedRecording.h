#pragma once
// A short generated clip kept by a test suite for all its cases, and the recording the fake
// cloud disk serves of it.
#include "CloudDiskService.h"
#include "LiveMedia.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>

class ServedRecording {
public:
    // Test thread. Makes a 320x180 stream with sound of the given length by ffmpeg in a folder
    // of its own; ok() is false when that failed. The served recording starts at recTime.
    explicit ServedRecording(int seconds, int64_t recTime = 0, int64_t serverTime = 0);

    bool ok() const { return m_media.has_value(); }
    const Fakes::LiveMedia& media() const { return *m_media; }
    const Fakes::CloudDiskService::Recording& recording() const { return *m_recording; }
    const Fakes::LiveMedia::Recipe& recipe() const { return m_recipe; }
    QString folder() const { return m_folder.path(); }
    QString FilePath(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    Fakes::LiveMedia::Recipe m_recipe;
    std::optional<Fakes::LiveMedia> m_media;
    std::optional<Fakes::CloudDiskService::Recording> m_recording;
};
