#pragma once
// Thumbnail addresses of one time bucket of a file list. The image service sends the map
// encrypted with AES-128-CBC under the list's thumbnail key.
#include "account/Account.h"

#include <map>
#include <string>

namespace YK::Protocol::CloudDisk {

class ThumbnailsHelper {
public:
    enum ThumbnailsResult : int {
        kThumbnailsSuccess = 200,  // the map was read (it may be empty)
        kThumbnailsNoRequest = -1, // the HTTP request could not be made
        kThumbnailsBadData = -2,   // no reply text, not JSON, a key shorter than 16 bytes, or data that does not decrypt to JSON with "count"
        kThumbnailsBadReply = -3,  // "result" missing, or "data" missing while "result" is 200
        // any other value: the service's own result code
    };

    // Any thread. key: the thumbnail key of the file list.
    ThumbnailsHelper(const std::string& key, const Account::ECSIP& host);

    // Owner thread.
    void SetHost(const Account::ECSIP& host);
    // Owner thread. Blocks for one request; urls maps thumbnail id to address.
    ThumbnailsResult GetThumbnails(std::map<int, std::string>& urls, int timeBucket);

private:
    Account::ECSIP m_host;
    std::string m_key;
};

}  // namespace YK::Protocol::CloudDisk
