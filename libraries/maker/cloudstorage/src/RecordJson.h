#pragma once
// The RECORD object of a list reply (layout in cloudstorage/CloudStorage.h).
#include "cloudstorage/VideoInfo.h"

#include <json/value.h>

namespace YK::Protocol::CloudStorage {

// Any thread. Fills info from a RECORD object; false (info untouched) when the value is
// not a valid record.
bool RecordFromJson(const Json::Value& value, VideoInfo& info);

}  // namespace YK::Protocol::CloudStorage
