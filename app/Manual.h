// Where the user manual is: HTML pages per language (index.<language>.html) in a folder
// "manual" beside the executable (the build tree) or in <prefix>/share/vrx/manual (installed,
// the executable in <prefix>/bin). wx-free.
#pragma once

#include <string>

// The manual page for `language` ("de", "en", ...), else the English one, else the German
// one; "" when none is found.
std::string FindManual(const std::string& executableDirectory, const std::string& language);
