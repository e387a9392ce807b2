/*
 * Checks that AppLanguage maps a locale to a language number, stores that number when the settings
 * have none, and prefers a stored number to the locale.
 */
#include "appcommon/AppLanguage.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(AppLanguageTest, LocaleGivesTheFirstLanguage)
{
    // Locales that are neither Chinese nor Korean are expected to fall back to 2.
    const struct {
        const char* locale;
        int language;
    } cases[] = {{"zh_TW", 1}, {"zh_HK", 1}, {"zh_CN", 0}, {"ko_KR", 3}, {"fr_FR", 2}, {"en_US", 2}, {"de_DE", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(AppLanguage::FromLocale(QLocale(QString::fromLatin1(c.locale))), c.language) << c.locale;
}

TEST(AppLanguageTest, MissingKeyIsStoredAndTranslationLoaded)
{
    QTemporaryDir dir;
    QSettings settings(dir.path() + "/Vyr.ini", QSettings::IniFormat);
    QTranslator translator;
    EXPECT_EQ(AppLanguage::LoadAndInstall(settings, translator, QLocale(QStringLiteral("en_US"))), 2);
    EXPECT_EQ(settings.value("AppLanguage/language").toInt(), 2);
    EXPECT_FALSE(translator.isEmpty());
    QCoreApplication::removeTranslator(&translator);

    // A stored choice wins over the locale.
    settings.setValue("AppLanguage/language", 0);
    QTranslator none;
    EXPECT_EQ(AppLanguage::LoadAndInstall(settings, none, QLocale(QStringLiteral("ko_KR"))), 0);
    // Language 0 needs no translation, so the translator is expected to stay empty although the
    // locale is Korean.
    EXPECT_TRUE(none.isEmpty());
    QCoreApplication::removeTranslator(&none);
}

}  // namespace
