/*
 * Fetches the push servers on offer and registers an account's devices with one of them. Both
 * requests go through AlarmWire::PostJson, and AlarmWire::ResultCode turns the reply into one
 * number. A list built by FromDeviceList is what RegistMQMsgDevice sends.
 */
#include "alarmpush/List.h"

#include "AlarmPushSettings.h"

#include <arpa/inet.h>

namespace YK::Protocol::AlarmPush {
namespace {

// RegistMQMsgDevice returns that function's number unchanged, so the two sets of codes must agree.
static_assert(List::NoReply == -1 && List::BadReply == -2 && List::TooLarge == -3,
              "the shared codes of AlarmWire::ResultCode");

// Accepts 1 to 255 bytes. The type is tested first because asString throws on an array or object.
bool ShortText(const Json::Value& value)
{
    return value.isString() && !value.asString().empty() && value.asString().size() <= Settings::kMaxTextBytes;
}

bool IsIPv4(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// A server entry as documented, or false.
bool ServerFromJson(const Json::Value& entry, ServerArgs& server)
{
    // The object test must come first, since looking up a member by name is an error on other
    // kinds of value.
    if (!entry.isObject() || !ShortText(entry["name"]) || !ShortText(entry["host"]) || !entry["port"].isInt())
        return false;
    const int port = entry["port"].asInt();
    if (port < 1 || port > 65535 || !IsIPv4(entry["host"].asString()))
        return false;
    server.name = entry["name"].asString();
    server.host = entry["host"].asString();
    server.port = port;
    return true;
}

}  // namespace

List::List() = default;

std::vector<ServerArgs> List::GetMQServer()
{
    const AlarmWire::JsonReply reply =
        AlarmWire::PostJson(Settings::BaseUrl() + "push/servers", Json::Value(Json::objectValue), Settings::kMaxReplyBytes);
    std::vector<ServerArgs> servers;
    const Json::Value& entries = reply.body["servers"];
    // A failed request and a missing or malformed list all give an empty result, so callers cannot
    // tell them apart.
    if (AlarmWire::ResultCode(reply) != Registered || !entries.isArray())
        return servers;
    for (const Json::Value& entry : entries) {
        // Counts accepted servers only; skipped entries use up none of the 64.
        if (servers.size() == Settings::kMaxServers)
            break;
        ServerArgs server;
        if (ServerFromJson(entry, server))
            servers.push_back(std::move(server));
    }
    return servers;
}

List List::FromDeviceList(const Device::List& devices, bool alarm)
{
    List list;
    list.m_entries.reserve(devices.size());
    for (const Device::Info& device : devices)
        list.m_entries.push_back(Entry{device.id, alarm});
    return list;
}

int List::RegistMQMsgDevice(int userId, std::string server)
{
    Json::Value request(Json::objectValue);
    request["userid"] = userId;
    request["server"] = server;
    // A reference into the request, so devices appended below become part of it. An empty list
    // still sends an empty array.
    Json::Value& devices = request["devices"] = Json::Value(Json::arrayValue);
    for (const Entry& entry : m_entries) {
        Json::Value device(Json::objectValue);
        device["deviceid"] = entry.deviceId;
        device["alarm"] = entry.alarm;
        devices.append(device);
    }
    const AlarmWire::JsonReply reply =
        AlarmWire::PostJson(Settings::BaseUrl() + "push/register", request, Settings::kMaxReplyBytes);
    return AlarmWire::ResultCode(reply);
}

}  // namespace YK::Protocol::AlarmPush
