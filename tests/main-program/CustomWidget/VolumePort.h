#pragma once
// Stands in for the sound device of a player window: takes every block and keeps the last volume.
#include "AudioOutPort.h"

#include <atomic>
#include <memory>

class VolumePort : public AudioOutPort {
public:
    explicit VolumePort(std::shared_ptr<std::atomic<double>> volume) : m_volume(std::move(volume)) {}
    bool IsReady() const override { return true; }
    qint64 Write(const char*, qint64 length) override { return length; }
    void SetVolume(qreal volume) override { *m_volume = volume; }

private:
    std::shared_ptr<std::atomic<double>> m_volume;
};
