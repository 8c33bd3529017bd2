#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace gb {

// The languages of the user interface. Chinese is the program's own: every
// text is written in Chinese where it is used (in the shells' sources and
// the Win32 dialog templates), and the table below gives each its English.
enum class ELanguage { kChinese, kEnglish };

// One text of the user interface in both languages. A text with numbers in
// it is a printf format; both formats take the same conversions in the same
// order.
struct CUiTextEntry {
  const char* szChinese = nullptr;
  const char* szEnglish = nullptr;
};

// Every text the panel shows, Chinese first. Nothing user-visible in Chinese
// exists outside this table; the core tests check that for the shells'
// sources and templates, and that every entry has both languages.
[[nodiscard]] std::span<const CUiTextEntry> UiTextTable() noexcept;

// The text in the language: the Chinese text itself for kChinese, its
// English from the table for kEnglish. A text that is not in the table
// comes back unchanged (digits, "...", names).
[[nodiscard]] const char* UiText(std::string_view chinese, ELanguage language) noexcept;

// The table's own copy of a Chinese text (storage for the whole run), or
// null for a text that is not in the table.
[[nodiscard]] const char* UiTextKey(std::string_view chinese) noexcept;

// A format from the table, filled in.
template <class... TArgs>
[[nodiscard]] std::string UiFormat(ELanguage language, const char* szChinese, TArgs... args) {
  const char* szFormat = UiText(szChinese, language);
  const int n = std::snprintf(nullptr, 0, szFormat, args...);
  if (n <= 0) {
    return {};
  }
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), szFormat, args...);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// The language the user chose in the panel's menu, key "Language" of the
// "UI" section.
enum ELanguageChoice : int {
  kLanguageSystem = 0,  // follow the system's user-interface language
  kLanguageChinese = 1, // 中文
  kLanguageEnglish = 2, // English
};

// The language of a locale name ("zh_CN.UTF-8", "zh_TW", "zh-Hans", "en_US",
// "C"): Chinese for zh in every region and script, English for all others
// (an empty name too).
[[nodiscard]] ELanguage LanguageOfLocale(std::string_view locale) noexcept;

// The system's user-interface language on a POSIX desktop, from the
// environment as the message catalogs read it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty names the locale; under a
// locale other than C/POSIX, LANGUAGE (a colon-separated list of
// preferences) comes first. Null stands for an unset variable.
[[nodiscard]] ELanguage SystemLanguageFromEnvironment(const char* szLanguage, const char* szLcAll,
                                                      const char* szLcMessages,
                                                      const char* szLang) noexcept;

// The language shown: the choice, or the system's for kLanguageSystem (and
// for a value no menu item has).
[[nodiscard]] ELanguage EffectiveLanguage(int nChoice, ELanguage system) noexcept;

} // namespace gb
