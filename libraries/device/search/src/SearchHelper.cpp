#include "search/SearchHelper.h"

#include "SearchAnswer.h"
#include "SearchSettings.h"
#include "SubnetList.h"

#include "utility/NetworkAdapters.h"
#include "utility/UDP.h"

#include <cstring>
#include <map>
#include <string>
#include <system_error>

namespace YK::Protocol::Device {
namespace {

using Utility::AsyncIO::UDP;

constexpr char kSearchWord[] = "VYRSEARCH^100";
constexpr char kGroupSearchWord[] = "VYRGROUPSEARCH^100^1";
constexpr const char* kListenAddress = "0.0.0.0";
constexpr std::size_t kReceiveSize = 256;
constexpr std::size_t kShortestAnswer = 15;
constexpr int kReceiveSeconds = 1;
constexpr int kSendSeconds = 1;
constexpr int kListenFailures = 2;  // listening ends once more receives than this failed in a row
constexpr int kAccessPointTries = 3;

// The one search of the process. The token names the Start() that holds the flag, so a
// late end of an earlier or another object's search never clears a newer search's flag.
std::mutex g_searchMutex;      // guards g_searchToken, g_lastToken and every object's m_thread, m_token
uint64_t g_searchToken = 0;    // 0 while no search runs
uint64_t g_lastToken = 0;

void ReleaseFlag(uint64_t token)
{
    std::lock_guard<std::mutex> lock(g_searchMutex);
    if (g_searchToken == token)
        g_searchToken = 0;
}

void SendWords(UDP& udp, const std::string& address, int port)
{
    std::error_code ignored;  // a failed send only means fewer devices hear the search
    udp.SendTo(address, port, kSearchWord, sizeof kSearchWord - 1, ignored, kSendSeconds);
    udp.SendTo(address, port, kGroupSearchWord, sizeof kGroupSearchWord - 1, ignored, kSendSeconds);
}

// One receive into the zeroed buffer; true when it worked, with the byte count in bytes.
bool Receive(UDP& udp, char (&buffer)[kReceiveSize], std::size_t& bytes)
{
    std::memset(buffer, 0, sizeof buffer);
    std::string sender;
    int senderPort = 0;
    std::error_code error;
    bytes = udp.ReceiveFrom(sender, senderPort, buffer, sizeof buffer, error, kReceiveSeconds);
    return !error;
}

}  // namespace

SearchHelper::SearchHelper() = default;

SearchHelper::~SearchHelper()
{
    Stop();
    {
        std::lock_guard<std::mutex> lock(m_socketMutex);
        m_sendSocket.reset();
        m_listenSocket.reset();
        m_accessPointSocket.reset();
    }
    m_startCallback = nullptr;
    m_devCallback = nullptr;
    m_finishCallback = nullptr;
}

bool SearchHelper::IsSearching()
{
    std::lock_guard<std::mutex> lock(g_searchMutex);
    return g_searchToken != 0;
}

void SearchHelper::SetStartCallback(std::function<void()> callback)
{
    m_startCallback = std::move(callback);
}

void SearchHelper::SetGetDevCallback(std::function<void(const Info&)> callback)
{
    m_devCallback = std::move(callback);
}

void SearchHelper::SetFinishCallback(std::function<void()> callback)
{
    m_finishCallback = std::move(callback);
}

bool SearchHelper::Start()
{
    std::lock_guard<std::mutex> lock(g_searchMutex);
    if (g_searchToken != 0)
        return false;
    const uint64_t token = ++g_lastToken;
    // The earlier search has cleared its flag and at most still makes its last callbacks;
    // the new thread waits for it, so no lock is held while joining.
    auto previous = std::make_shared<std::thread>(std::move(m_thread));
    m_stop = false;
    try {
        m_thread = std::thread([this, token, previous] {
            if (previous->joinable())
                previous->join();
            Search(token);
        });
    } catch (const std::exception&) {
        m_thread = std::move(*previous);
        return false;
    }
    g_searchToken = token;
    m_token = token;
    return true;
}

bool SearchHelper::Stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(g_searchMutex);
        if (!m_thread.joinable())
            return false;
        if (g_searchToken == m_token)
            g_searchToken = 0;
        m_stop = true;
        StopSockets();
        if (m_thread.get_id() == std::this_thread::get_id())
            return true;  // a callback asked: the thread ends by itself and is joined later
        thread = std::move(m_thread);
    }
    thread.join();
    return true;
}

bool SearchHelper::Adopt(Socket& slot, const Socket& socket)
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    slot = socket;
    return !m_stop;
}

void SearchHelper::Release(Socket& slot)
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    slot.reset();
}

void SearchHelper::StopSockets()
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    for (const auto& socket : {m_sendSocket, m_listenSocket, m_accessPointSocket}) {
        if (socket)
            socket->Stop();
    }
}

void SearchHelper::Search(uint64_t token)
{
    Ending ending = Ending::Stopped;
    try {
        ending = RunSearch();
    } catch (...) {
        // Nothing may leave the thread: the search ends as one that found nothing more.
        ending = m_stop ? Ending::Stopped : Ending::Finished;
    }
    Release(m_sendSocket);
    Release(m_listenSocket);
    Release(m_accessPointSocket);
    ReleaseFlag(token);
    if (ending != Ending::Finished || !m_finishCallback)
        return;
    try {
        m_finishCallback();
    } catch (...) {
        // The caller's own failure; the thread still ends cleanly.
    }
}

SearchHelper::Ending SearchHelper::RunSearch()
{
    if (m_startCallback)
        m_startCallback();
    const auto subnets = SubnetList::BroadcastTargets(Utility::NetworkAdapters::GetAdapters());
    const int port = SearchSettings::Port();
    std::error_code ignored;

    const auto sender = std::make_shared<UDP>();
    if (!sender->Open())
        return Ending::Finished;
    sender->SetBroadcast(true, ignored);
    if (!Adopt(m_sendSocket, sender))
        return Ending::Stopped;
    SendWords(*sender, SearchSettings::BroadcastAddress(), port);
    for (const auto& subnet : subnets) {
        if (m_stop)
            return Ending::Stopped;
        SendWords(*sender, subnet, port);
    }

    const auto listener = std::make_shared<UDP>();
    listener->SetTimeout(kReceiveSeconds);
    std::error_code bindError = std::make_error_code(std::errc::bad_file_descriptor);
    if (listener->Open()) {
        bindError.clear();
        listener->SetBroadcast(true, ignored);
        listener->SetReuseAddress(true, ignored);
        listener->Bind(kListenAddress, SearchSettings::ListenPort(), bindError);
    }
    Adopt(m_listenSocket, listener);
    if (bindError)
        return Ending::Finished;

    std::map<int32_t, Info> devices;  // the first answer of each id, in id order
    bool anyValid = false;
    char buffer[kReceiveSize];
    std::size_t bytes = 0;
    for (int failures = 0; failures <= kListenFailures && !m_stop;) {
        if (!Receive(*listener, buffer, bytes)) {
            ++failures;
            continue;
        }
        Info info;
        if (bytes >= kShortestAnswer && SearchAnswer::Parse(buffer, bytes, info)) {
            anyValid = true;
            devices.emplace(info.id, info);
        }
        failures = 1;
    }
    Release(m_sendSocket);
    Release(m_listenSocket);

    for (const auto& [id, info] : devices) {
        if (m_devCallback)
            m_devCallback(info);
    }
    if (anyValid)
        return Ending::Finished;

    const auto accessPoint = std::make_shared<UDP>();
    if (!accessPoint->Open())
        return Ending::Finished;
    accessPoint->SetReuseAddress(true, ignored);
    if (!Adopt(m_accessPointSocket, accessPoint))
        return Ending::Stopped;
    const auto endpoint = SearchSettings::AccessPoint();
    accessPoint->SendTo(endpoint.address, endpoint.port, kGroupSearchWord, sizeof kGroupSearchWord - 1, ignored,
                        kSendSeconds);
    for (int attempt = 0; attempt < kAccessPointTries; ++attempt) {
        if (m_stop)
            return Ending::Stopped;
        if (!Receive(*accessPoint, buffer, bytes) || bytes < kShortestAnswer)
            continue;
        Info info;
        if (SearchAnswer::Parse(buffer, bytes, info) && m_devCallback)
            m_devCallback(info);
        break;
    }
    Release(m_accessPointSocket);
    return Ending::Finished;
}

}  // namespace YK::Protocol::Device
