#pragma once
// A compiled gettext catalogue (.mo) read without the toolkit and without the C library's
// locale, for vrx-cli: its lookups must work on a machine that has not generated the user's
// locale, as the window's do.
#include <string>
#include <unordered_map>

namespace i18n {

class MoCatalogue {
 public:
  // Reads the whole file; false (and nothing held) when it is missing or not a well-formed
  // catalogue. Every offset is checked against the file's size.
  bool Load(const std::string& path);
  // The text for `key` (with `context`, as msgctxt), or nullptr when the catalogue has none.
  const char* Find(const char* key, const char* context = nullptr) const;
  bool Empty() const { return m_texts.empty(); }

 private:
  std::unordered_map<std::string, std::string> m_texts;
};

}  // namespace i18n
