#pragma once
// The interface language chosen in the settings store ("AppLanguage/language"), for widgets
// whose sizes depend on it. GUI thread only.
namespace SettingsLanguage {

constexpr int kSimplifiedChinese = 0;
constexpr int kTraditionalChinese = 1;
constexpr int kEnglish = 2;
constexpr int kKorean = 3;

// The stored value; a missing key counts as Simplified Chinese.
int Read();

}  // namespace SettingsLanguage
