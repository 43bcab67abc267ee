/*
 * Remembers the folder last used in one line of a small file in the settings directory, and picks
 * a dialog's start folder from it and two fallbacks.
 */
#include "LastFolder.h"

#include <sys/stat.h>

#include <filesystem>

#include "SafeFile.h"

namespace {

std::string FilePath(const std::string& directory) {
  return (directory.empty() ? std::string(".") : directory) + "/" + LAST_FOLDER_FILE_NAME;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string LoadLastFolder(const std::string& settingsDirectory) {
  std::string folder;
  // One line: a folder name is at most PATH_MAX bytes.
  if (!ReadSmallRegularFile(FilePath(settingsDirectory), 8192, folder)) return "";
  // Only the first line counts; a CR LF end is trimmed to the folder alone.
  folder = folder.substr(0, folder.find('\n'));
  if (!folder.empty() && folder.back() == '\r') folder.pop_back();
  return folder.find('\0') == std::string::npos ? folder : "";
}

bool SaveLastFolder(const std::string& settingsDirectory, const std::string& folder) {
  // A folder holding a line break or NUL could not be read back as one line, so it is refused; the
  // length 3 keeps the NUL in the set.
  if (folder.empty() || folder.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) return false;
  if (!settingsDirectory.empty()) {
    std::error_code ec;
    // An error here is left to the writer, whose Finish then fails.
    std::filesystem::create_directories(settingsDirectory, ec);
  }
  SafeFileWriter out(FilePath(settingsDirectory));
  out.Write(folder);
  out.Write("\n");
  return out.Finish();
}

std::string StartFolder(const std::string& remembered, const std::string& documents, const std::string& home) {
  // Empty strings and paths that are not existing directories are passed over, in this order.
  for (const std::string* folder : {&remembered, &documents, &home})
    if (IsFolder(*folder)) return *folder;
  return "";
}
