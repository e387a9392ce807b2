#pragma once
// Our own stand-in for the maker's alarm push library: it registers an account's devices
// with the cloud's alarm push service and receives the alarms the service pushes.
//
// Directory and registration. Each call is one HTTP POST of a JSON object to the push
// service's base URL (configuration "alarmpush.servers", a full URL; the paths below
// follow it) with the HTTP client's deadlines (5 s per attempt, at most three attempts).
// Every reply is a JSON object whose integer "result" is 0 for success.
//
//   path            request members                      reply members on 0
//   push/servers    none                                 "servers": [{"name": text,
//                                                        "host": dotted IPv4, "port": int}]
//   push/register   "userid": int,                       none
//                   "server": a listed server's name,
//                   "devices": [{"deviceid": int, "alarm": bool}]
//
// The service lists no server while it has none to offer. Entries of another form are
// skipped, and at most 64 are read. A registration tells the named server which devices'
// alarms to push to the user ("alarm" false: none of that device); it carries no device
// credentials.
//
// Subscription. One TCP connection to a listed server's host and port carrying text lines,
// each ending in "\n" and at most 64 KiB long:
//   client to server   {"userid": int}          once, right after connecting
//   server to client   {"result": int}          the acknowledgement: 0 the subscription
//                                               stands; any other value refuses it, and the
//                                               server closes
//   server to client   {"alarm": ALARM}         one line per alarm; the server may send them
//                                               as soon as it has read the client's line,
//                                               even before the acknowledgement
// ALARM is the alarm object of devicealarm/DeviceAlarm.h; its credentials stay empty. Lines
// of any other form are skipped. The client sends nothing after its first line. It
// connects within, and waits for the acknowledgement for, 5 s each (configuration
// "alarmpush.subscribeTimeoutSeconds"). Once the subscription stands, a lost connection is
// made again about a second later, for as long as the subscription lasts.
#include "alarmpush/List.h"
#include "alarmpush/ServerArgs.h"
#include "alarmpush/SubscribeHelper.h"
