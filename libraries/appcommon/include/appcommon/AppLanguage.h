#pragma once
// The interface language of both programs, "AppLanguage/language": 0 Simplified Chinese (the
// source texts), 1 Traditional Chinese, 2 English, 3 Korean. A change takes effect at the
// next start.
#include <QLocale>

class QSettings;
class QTranslator;

namespace AppLanguage {

// Any thread. The value a first start picks from the system locale.
int FromLocale(const QLocale& locale);

// GUI thread. Stores the locale's value when the key is missing, loads the matching compiled
// translation into translator and installs it (also when nothing was loaded). Returns the
// language in use.
int LoadAndInstall(QSettings& settings, QTranslator& translator, const QLocale& locale = QLocale::system());

}  // namespace AppLanguage
