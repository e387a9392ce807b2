#pragma once
// Our own stand-in for the maker's cloud-storage library: the recordings a device keeps
// in the cloud storage for a time range (ListHelper), and the playback of one of them
// (VideoPlayHelper), from the account's two cloud playback hosts.
//
// Wire protocol. Each host is an address and a port PORT: the list service answers HTTP
// on PORT, the playback service TCP on PORT + 1. A call goes to the first host, and to the
// second when the first gives no usable answer (no connection, a deadline, an HTTP status
// other than 200); a refusal by the first host is final.
//
// List: HTTP POST of a JSON object to "http://ADDRESS:PORT/cloudstorage/list":
//   {"token": text, "user_id": int32, "device_id": int32, "channel": int32,
//    "type": VideoType, "begin": int64, "end": int64}       (times in seconds since 1970)
// Reply: {"result": int32, "records": [RECORD, ...]}. Result 0 is success; any other is
// the service's refusal (401 the token is not valid, 403 not the user's device). The reply
// holds the recordings of the device and channel whose start lies between begin and end,
// both included, of the type (VideoAll: any type), oldest first; "records" may be missing
// when there are none. At most 10000 records and 8 MiB of reply.
//   RECORD: {"record_id": int64, "device_id": int32, "channel": int32, "type": int32,
//            "start": int64, "hour": int32, "minute": int32, "second": int32,
//            "duration": int32, "size": int64, "install_mode": int32,
//            "pano_x": int32, "pano_y": int32, "pano_r": int32}
//   "record_id", "device_id" and "start" must be present; another missing member reads
//   as 0. hour, minute and second (the start in the device's clock) lie in 0..23, 0..59,
//   0..59; duration and size are not negative. A member of another type or out of range
//   makes the reply invalid.
//
// Playback: TCP to ADDRESS:PORT + 1. The client sends one request of 296 bytes
// (little-endian, like every device packet):
//    0 command 3301        4 user id           8 device id         12 channel
//   16 record id (int64)  24 start (int64 s)  32 token length     36 reserved
//   40 token text (256 bytes, zero-filled; a longer token is not sent)
// and the service answers with packets that each begin with a 40-byte head:
//   3110 frame: the live stream's frame head and then its payload:
//        4 frame type     8 rate selector (0, 1; -1 none)   12 frame rate
//       16 time stamp (int64, ms since 1970; 0 none)       24 width   28 height
//       32 payload length (at most 16 MiB)                  36 reserved
//   3111 end: 4 result: 0 the recording has been sent to its end; any other refuses the
//        request (401 token, 404 no such recording) or reports a failure.
// The service closes the connection after the end packet. A stream that sends nothing
// for the stall deadline, or sends another packet, counts as broken.
//
// Configuration: "cloudstorage.listTimeoutSeconds" (5; per HTTP attempt),
// "cloudstorage.connectTimeoutSeconds" (5), "cloudstorage.stallTimeoutSeconds" (10).
// The token travels only in request bodies and is never logged.
#include "cloudstorage/ListHelper.h"
#include "cloudstorage/VideoInfo.h"
#include "cloudstorage/VideoPlayHelper.h"
