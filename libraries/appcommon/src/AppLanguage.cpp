/*
 * Chooses the interface language from the locale on the first start, stores it as a number and
 * from then on follows the stored number, even if the system locale changes.
 */
#include "appcommon/AppLanguage.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

namespace AppLanguage {

namespace {
constexpr const char* kKey = "AppLanguage/language";
}  // namespace

int FromLocale(const QLocale& locale)
{
    switch (locale.language()) {
    // The script decides, not the country: zh_TW gives 1, zh_CN gives 0.
    case QLocale::Chinese: return locale.script() == QLocale::TraditionalHanScript ? 1 : 0;
    case QLocale::Korean: return 3;
    default: return 2;
    }
}

int LoadAndInstall(QSettings& settings, QTranslator& translator, const QLocale& locale)
{
    if (!settings.contains(kKey))
        settings.setValue(kKey, FromLocale(locale));
    const int language = settings.value(kKey, 0).toInt();
    switch (language) {
    case 1: translator.load(QStringLiteral(":/Language/ch_t.qm")); break;
    case 2: translator.load(QStringLiteral(":/Language/en.qm")); break;
    case 3: translator.load(QStringLiteral(":/Language/kr.qm")); break;
    // 0 has no file to load, so texts stay as written in the source.
    default: break;
    }
    QCoreApplication::installTranslator(&translator);
    return language;
}

}  // namespace AppLanguage
