/*
 * Reads both texts from the configuration on each call and replaces a filler of the wrong length
 * with the built-in one.
 */
#include "appcommon/StoreSettings.h"

#include "utility/Config.h"

#include <cstring>

namespace StoreSettings {

std::string PasswordKey()
{
    return YK::Utility::Config::Text(kPasswordKeyKey, kPasswordKey);
}

std::string IvFiller()
{
    std::string filler = YK::Utility::Config::Text(kIvFillerKey, kIvFiller);
    if (filler.size() != std::strlen(kIvFiller))
        filler = kIvFiller;
    return filler;
}

}  // namespace StoreSettings
