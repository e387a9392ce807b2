/*
 * Fetches one recording by HTTP GET and hands its bytes to a callback as they arrive. Start builds
 * the request, publishes the client and blocks in the transfer, during which the client calls
 * OnChunk for each piece. A refusal by the service shows up as a JSON object in the first piece
 * and becomes Start's return value. Stop may come from another thread while Start blocks, and the
 * two meet in the mutex-guarded client pointer.
 */
#include "clouddisk/DownloadHelper.h"

#include "JsonFields.h"
#include "utility/Base64.h"
#include "utility/Http.h"

#include <fmt/format.h>

namespace YK::Protocol::CloudDisk {

DownloadHelper::DownloadHelper(const VideoInfo& record, const std::string& accessToken, int userId,
                               const Account::ECSIP& host)
    : m_record(record)
    , m_accessToken(accessToken)
    , m_userId(userId)
    , m_host(host)
{
}

DownloadHelper::~DownloadHelper() = default;

void DownloadHelper::SetCallback(Callback callback)
{
    m_callback = std::move(callback);
}

DownloadHelper::DownloadResult DownloadHelper::Start()
{
    m_downloaded = 0;
    Json::Value request(Json::objectValue);
    request["access_token"] = m_accessToken;
    request["user_id"] = m_record.userId;
    request["device_id"] = m_record.deviceId;
    request["channel"] = m_record.channel;
    request["date"] = m_record.date;
    request["time"] = m_record.time;
    request["rand_num"] = m_record.randNum;
    const std::string path = "?param=" + Utility::Base64::Encoder(JsonFields::Styled(request)).Result();

    m_result = kDownloadSuccess;
    m_firstChunk = true;
    m_stopAsked = false;
    auto client = std::make_shared<Utility::Http::DLGet>(
        fmt::format("http://{}:{}/download.php", m_host.ip, m_host.port), path);
    client->SetCallback([this](char* data, unsigned int length) { OnChunk(data, length); });
    {
        // Held just while the pointer is stored, not during the transfer, so Stop can reach the
        // client while Start blocks.
        std::lock_guard<std::mutex> lock(m_clientMutex);
        m_client = client;
    }
    const bool complete = client->Start(0);
    // A transfer that broke off is no success; a stopped one ends as the caller asked.
    if (!complete && !m_stopAsked && m_result == kDownloadSuccess)
        m_result = kDownloadBroken;
    return static_cast<DownloadResult>(m_result);
}

DownloadHelper::DownloadResult DownloadHelper::Stop()
{
    std::shared_ptr<Utility::Http::DLGet> client;
    {
        std::lock_guard<std::mutex> lock(m_clientMutex);
        client = m_client;
    }
    if (!client)
        return kDownloadNothingToStop;
    // Set before the client is stopped: Start may return from the transfer at once and would
    // otherwise report kDownloadBroken.
    m_stopAsked = true;
    if (client->Stop())
        return kDownloadSuccess;
    // The client did not stop, so the flag is withdrawn and a later break still counts as
    // kDownloadBroken.
    m_stopAsked = false;
    return kDownloadNothingToStop;
}

void DownloadHelper::OnChunk(char* data, unsigned int length)
{
    if (m_firstChunk) {
        m_firstChunk = false;
        // The service answers an error as a JSON object instead of the file.
        const Json::Value answer = JsonFields::Parse(std::string(data, length));
        if (answer.isObject()) {
            if (const auto result = JsonFields::Int(answer, "result")) {
                m_result = *result;
                return;
            }
        }
    }
    // Reached by file data, including a first piece that is JSON but carries no integer "result".
    m_downloaded += length;
    // The total comes from a size text such as "12 M", which gives 12582912, so the final byte
    // count need not equal it.
    if (m_callback)
        m_callback(data, length, m_downloaded, m_record.sizeBytes);
}

}  // namespace YK::Protocol::CloudDisk
