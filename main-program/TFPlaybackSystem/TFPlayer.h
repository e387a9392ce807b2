#pragma once
// What the playback system needs of a memory-card playback session, so tests can hand
// it a session of their own. The shipped one is the library's VideoPlayHelper.
#include "tfcard/VideoPlayHelper.h"

#include <functional>
#include <memory>

namespace TFCard = YK::Protocol::Device::TFCard;

class TFPlayer {
public:
    virtual ~TFPlayer() = default;
    // Owner thread. 0: the play thread was started.
    virtual int Play() = 0;
    // Any thread.
    virtual void Jump(int position, int playPosition) = 0;
    // Owner thread, never from the callback. Ends and joins the play thread.
    virtual void Stop() = 0;
    // Owner thread. A play thread exists that was not joined yet.
    virtual bool Running() const = 0;
};

using TFPlayerFactory =
    std::function<std::unique_ptr<TFPlayer>(const TFCard::VideoInfo& info, TFCard::VideoPlayHelper::Callback callback)>;

// Any thread. Sessions over the library's VideoPlayHelper.
TFPlayerFactory LibraryPlayerFactory();
