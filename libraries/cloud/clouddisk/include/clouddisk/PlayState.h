#pragma once
// What the playback thread tells its caller, with the current frame, through one callback.
namespace YK::Protocol::CloudDisk {

enum PlayState : int {
    kPlayFrame = 0,          // every assembled frame
    kPlayJumpFrame = 1,      // the first frame after a jump or continue, before the same frame with 0
    kPlayFinished = 3,       // the stream's finish packet ended the playback
    kPlaySpeedFrame = 4,     // the first frame after a speed change, before the same frame with 0
    kPlayStopped = 5,        // Stop, Jump or ChangeSpeed ended a session
    kPlayConnectError = -2,  // no connection, or a request could not be sent
    kPlayVerifyUnread = -3,  // the verify reply could not be read
    kPlayVerifyRefused = -4,
    kPlayReceiveError = -5,  // a stream packet could not be read, or carried a frame too large
    kPlayVerifyRefusedApart = -6,  // refused with code -1008
};

}  // namespace YK::Protocol::CloudDisk
