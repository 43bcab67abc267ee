/*
 * Looks for the manual page in the requested language, then English, then German, trying the
 * folder beside the executable before ../share/vrx/manual, and returns the first regular file
 * found.
 */
#include "app/Manual.h"

#include <filesystem>
#include <system_error>

std::string FindManual(const std::string& executableDirectory, const std::string& language) {
  namespace fs = std::filesystem;
  const fs::path exe(executableDirectory);
  const fs::path folders[] = {exe / "manual", exe / ".." / "share" / "vrx" / "manual"};
  for (const std::string& lang : {language, std::string("en"), std::string("de")}) {
    // An empty code, or one holding '/' or '.', is skipped so it cannot name a path outside the
    // manual folders.
    if (lang.empty() || lang.find_first_of("/.") != std::string::npos) continue;
    for (const fs::path& folder : folders) {
      const fs::path page = folder / ("index." + lang + ".html");
      std::error_code error;
      // The error_code overloads do not throw, so an unreadable path counts as missing.
      if (fs::is_regular_file(page, error)) return fs::weakly_canonical(page, error).string();
    }
  }
  return "";
}
