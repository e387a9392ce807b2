#pragma once
// Outcome of a cloud-disk list query; the three list helpers share these values.
namespace YK::Protocol::CloudDisk {

enum SearchResult : int {
    kSearchSuccess = 200,  // every entry read (the service's own success code)
    kSearchEmpty = 1,      // success, but the list is empty
    kSearchStopped = 0,    // Stop came before a page was asked for
    kSearchNoRequest = -1, // the HTTP request could not be made
    kSearchNoReply = -2,   // no reply text
    kSearchBadReply = -3,  // "result", "count" or the expected "data" missing; too many pages
    // any other value: the service's own result code
};

}  // namespace YK::Protocol::CloudDisk
