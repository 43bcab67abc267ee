#include "exchange/SettingsFile.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "device/LoggerInfo.h"
#include "exchange/SafeFile.h"

bool g_showTips = true;

namespace {

std::string SettingsPath(const std::string& directory) {
  if (directory.empty()) return SETTINGS_FILE_NAME;
  if (directory.back() == '/') return directory + SETTINGS_FILE_NAME;
  return directory + "/" + SETTINGS_FILE_NAME;
}

// One line as a decimal integer; false for the end or anything that is not a number. A NUL
// in a damaged file must not hide the line's end, or the next line would be swallowed and
// every later value would land in the wrong setting.
bool ReadNumberLine(std::string_view& text, long& value) {
  if (text.empty()) return false;
  const size_t nl = text.find('\n');
  const std::string_view raw = text.substr(0, nl);
  text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  constexpr size_t MAX_LINE = 62;  // longer lines are refused as a whole
  if (raw.size() > MAX_LINE || raw.find('\0') != std::string_view::npos) return false;
  const std::string line(raw);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(line.c_str(), &end, 10);
  if (end == line.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
  if (*end != '\0') return false;
  value = v;
  return true;
}

}  // namespace

std::string SettingsDirectoryFor(const std::string& executableDirectory, const char* xdgConfigHome, const char* home) {
  // A program installed under /usr lives in a directory the package manager owns, even
  // when root could write there.
  const bool systemDirectory = executableDirectory.rfind("/usr/", 0) == 0;
  if (!executableDirectory.empty() && !systemDirectory && access(executableDirectory.c_str(), W_OK) == 0)
    return executableDirectory;
  // Relative values are not valid configuration homes; fall back as the XDG rules say.
  if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/vrx";
  if (home && home[0] == '/') return std::string(home) + "/.config/vrx";
  return executableDirectory;
}

void LoadSettings(const std::string& directory) {
  g_flowUnitLitres = 1;
  g_pressureUnit = 'b';
  g_firmwareVersion = 0;
  g_showTips = true;
  // A pipe or a device in its place must not stop the program from starting.
  std::string content;
  if (!ReadSmallRegularFile(SettingsPath(directory), SETTINGS_FILE_MAX_BYTES, content)) return;
  std::string_view text = content;
  long v = 0;
  if (ReadNumberLine(text, v)) g_flowUnitLitres = static_cast<unsigned char>(v & 0xFF);
  if (ReadNumberLine(text, v)) g_pressureUnit = static_cast<unsigned char>(v & 0xFF);
  if (ReadNumberLine(text, v)) g_firmwareVersion = static_cast<int>(v);
  if (ReadNumberLine(text, v)) g_showTips = v != 0;
}

bool SaveSettings(const std::string& directory) {
  if (!directory.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
  }
  std::FILE* f = std::fopen(SettingsPath(directory).c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "%d\n", g_flowUnitLitres);
  std::fprintf(f, "%d\n", g_pressureUnit);
  std::fprintf(f, "%d\n", g_firmwareVersion);
  std::fprintf(f, "%d\n", g_showTips ? 1 : 0);
  return std::fclose(f) == 0;
}
