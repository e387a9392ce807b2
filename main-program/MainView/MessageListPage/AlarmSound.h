#pragma once
// The sound of a pushed alarm, behind a seam: the page plays whatever it holds, and tests give
// one that records its plays. GUI thread only.
#include <QSound>

class AlarmSound {
public:
    virtual ~AlarmSound() = default;
    // False while the sound is playing.
    virtual bool IsFinished() const = 0;
    virtual void Play() = 0;
};

// ":/AlarmMusic/alarm.wav" through QSound.
class AlarmSoundPlayer : public AlarmSound {
public:
    AlarmSoundPlayer() : m_sound(QStringLiteral(":/AlarmMusic/alarm.wav")) {}
    bool IsFinished() const override { return m_sound.isFinished(); }
    void Play() override { m_sound.play(); }

private:
    QSound m_sound;
};
