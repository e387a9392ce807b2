#pragma once
// Turns device audio frames into 16-bit mono PCM on its own thread and holds back
// sound that runs ahead of the wall clock of the stream's first stamped frame.
#include "FrameDecoder.h"

#include <functional>

class AudioDecoder final : public FrameDecoder {
    Q_OBJECT

public:
    // Milliseconds since 1970; tests replace it to drive the pacing.
    using Clock = std::function<qint64()>;

    // Owner thread. The decoder thread runs from here on.
    explicit AudioDecoder(Clock clock = {});
    // Owner thread. Ends and joins the decoder thread, also while a frame waits for its
    // time; nothing is emitted once this has begun.
    ~AudioDecoder() override;

    // Decoder thread (or any thread while nothing is queued). How long a frame stamped
    // timestamp is held back, 0 for not at all: only a lead of more than 1 s and less
    // than 4 s on the wall clock is waited for. The first stamped frame after the anchors
    // were reset sets them; a stamp of 0 neither anchors nor waits.
    qint64 PacingDelay(qint64 timestamp);

protected:
    void run() override;

private:
    // Decoder thread. Waits out the frame's lead; WaitStopped when being destroyed.
    WaitResult WaitForTimestamp(qint64 timestamp);

    const Clock m_clock;
};
