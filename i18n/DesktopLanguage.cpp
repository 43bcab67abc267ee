/*
 * Reads the desktop's message locale through an injected environment lookup and picks a catalogue
 * name from a given list. MessagesLocale takes the first non-empty value of LC_ALL, LC_MESSAGES
 * and LANG, cut at the first '.' or '@'. Both public functions treat an empty, C or POSIX locale
 * as no language.
 */
#include "i18n/DesktopLanguage.h"

#include <algorithm>

namespace {

// "en_US.UTF-8@euro" -> "en_US"
std::string WithoutCodeset(const std::string& locale) { return locale.substr(0, locale.find_first_of(".@")); }

bool IsPlainC(const std::string& locale) { return locale.empty() || locale == "C" || locale == "POSIX"; }

// The first of LC_ALL, LC_MESSAGES and LANG that is set, without its codeset.
std::string MessagesLocale(const std::function<const char*(const char*)>& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = env(name);
    if (value && *value) return WithoutCodeset(value);
  }
  return "";
}

}  // namespace

bool DesktopNamesLanguage(const std::function<const char*(const char*)>& env) {
  return !IsPlainC(MessagesLocale(env));
}

std::string CatalogueLanguage(const std::function<const char*(const char*)>& env,
                              const std::vector<std::string>& available) {
  const std::string locale = MessagesLocale(env);
  // LANGUAGE is read only after this check, so a plain C locale ignores it.
  if (IsPlainC(locale)) return "";
  std::vector<std::string> wanted;
  if (const char* list = env("LANGUAGE"); list && *list) {
    std::string rest = list;
    // Splits on ':' and skips empty entries, so "de::fr" gives "de" then "fr".
    for (size_t end; !rest.empty(); rest = end == std::string::npos ? "" : rest.substr(end + 1)) {
      end = rest.find(':');
      if (const std::string entry = WithoutCodeset(rest.substr(0, end)); !entry.empty()) wanted.push_back(entry);
    }
  }
  // The locale itself is the last choice, after every LANGUAGE entry.
  wanted.push_back(locale);
  const auto has = [&](const std::string& name) {
    return std::find(available.begin(), available.end(), name) != available.end();
  };
  for (const std::string& language : wanted) {
    // For "pt_BR" it tries "pt_BR", then "pt", before moving to the next wanted entry.
    const std::string base = language.substr(0, language.find('_'));
    if (has(language)) return language;
    if (has(base)) return base;
    // German without its catalogue: the texts as written are German already.
    if (base == "de") return "";
  }
  return "";
}
