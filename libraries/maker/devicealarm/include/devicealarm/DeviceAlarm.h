#pragma once
// Our own stand-in for the maker's device-alarm library: a device's alarm records in a
// time range, and the picture of one record, from the cloud's alarm service.
//
// Wire protocol. Each call is one HTTP POST of a JSON object to the service's base URL
// (configuration "devicealarm.url", a full URL; the paths below follow it) with the HTTP
// client's deadlines (5 s per attempt, at most three attempts). The device's user name and
// password travel only in these bodies. Every reply is a JSON object whose integer
// "result" is 100 for success or the service's refusal:
//   101 wrong device credentials   102 no such alarm or picture   103 malformed request
//
//   path            request members                              reply members on 100
//   alarm/search    "deviceid", "username", "password",          "records": [ALARM, ...]
//                   "start", "end" (seconds since 1970)          (at most 10000)
//   alarm/picture   "deviceid", "alarm_id", "oss_id",            "picture": the Base64 text
//                   "alarmtime_ms", "type", "ai", "time",        of the JPEG file (at most
//                   "pic_ip", "username", "password"             8 MiB of JPEG)
//
// A search returns the records whose alarmtime_ms / 1000 lies between start and end,
// both included, oldest first.
//
// ALARM, the alarm object (the push service sends the same, see alarmpush/AlarmPush.h):
//   {"deviceid": int32, "alarm_id": int64, "type": int32, "ai": bool, "time": text,
//    "alarmtime_ms": int64, "oss_id": int64, "pic_ip": text}
// "deviceid" and "alarm_id" must be present; another missing member reads as 0, false or
// "". "time" holds at most 64 bytes, "pic_ip" at most 255; a member of another type, or a
// longer text, makes the object invalid.
//
// The picture always comes from the configured service: "pic_ip" only names the storage
// host to that service, so no record can send the client to a host of its choosing.
#include "devicealarm/AlarmResult.h"
#include "devicealarm/Msg.h"
#include "devicealarm/Pic.h"
#include "devicealarm/PicHelper.h"
#include "devicealarm/SearchHelper.h"
