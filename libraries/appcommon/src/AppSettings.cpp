/*
 * Opens the per-user INI settings; each call makes a new object that the caller owns.
 */
#include "appcommon/AppSettings.h"

namespace AppSettings {

std::unique_ptr<QSettings> Open()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quintavo"),
                                       QStringLiteral("Vyr"));
}

}  // namespace AppSettings
