/*
 * Opens the user's INI settings afresh at each call; a value that is no number reads 0, Simplified
 * Chinese.
 */
#include "SettingsLanguage.h"

#include <QSettings>

namespace SettingsLanguage {

int Read()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quintavo"),
                             QStringLiteral("Vyr"));
    return settings.value(QStringLiteral("AppLanguage/language"), kSimplifiedChinese).toInt();
}

}  // namespace SettingsLanguage
