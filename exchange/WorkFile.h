// The work file (.kdl): the whole recording set as CR LF text lines, one field a line,
// numbers as printf's "%d" and "%f" write them, texts in Windows-1252.
//
// Texts the plain format cannot carry (line breaks, other control characters, characters
// outside Windows-1252, a title that is empty or begins with white space) are written as
// \u{HEX} escapes of their code points, and an empty title as \u{}; a backslash followed
// by 'u' is itself escaped. Everything else is written as it stands, so ordinary files stay
// exactly the plain format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SafeFile.h"
#include "Storage.h"

constexpr int32_t WORK_FILE_VERSION_1 = 410000;
constexpr int32_t WORK_FILE_VERSION_2 = 430000;  // the one written
// Longest text, in characters (as typed: an escaped character counts once), that the format allows.
constexpr size_t WORK_FILE_MAX_TEXT = 198;

// Data beyond the recordings (the analysis' settings and the events' labels and notes), as
// key/value entries in order. They follow the last recording as a block of their own:
//   #vrx-extension 1
//   key=value          (the value written as the texts are, escapes included)
//   #end
// A reader of the classic format stops after the recordings it counted and never sees it.
// A file without entries is the classic format, byte for byte.
using WorkFileExtension = std::vector<std::pair<std::string, std::string>>;

struct WorkFileReadResult {
  bool ok = false;
  std::vector<Storage> recordings;  // only when ok
  WorkFileExtension extension;      // the entries of the extension block, when there is one
  int version = -1;                 // 0, 1 or 2 when ok
  int64_t line = 0;                 // line of the fault; 0 when the file did not open
  int readErrno = 0;                // set when reading failed after the file opened
  std::string message;              // for the user: the file, the line and what is wrong there
};

// Reads a whole work file into a new set; on any fault nothing is returned but the message.
// Refused besides what cannot be read: a number line without its line end (a cut-off write)
// and lines with content after the recordings the count names.
WorkFileReadResult LoadWorkFile(const std::string& path);

// Writes the set as the current version, with the extension block when there are entries
// (without them, or to save in the classic format, the file is what earlier versions wrote).
// Replaces the file only when everything was written; a text too long for the format
// refuses the save before anything is written.
FileWriteResult WriteWorkFile(const std::string& path, std::span<const Storage> recordings,
                              const WorkFileExtension& extension = {});

// Appends ".kdl" unless the path contains it anywhere.
std::string WorkFilePathWithExtension(const std::string& path);

// The file form of a UTF-8 text, and back.
std::string EncodeWorkFileText(std::string_view utf8, bool title);
std::string DecodeWorkFileText(std::string_view fileText);
// Characters of a UTF-8 text (a byte that is no UTF-8 counts as one).
size_t WorkFileTextLength(std::string_view utf8);
// Whether a text can be saved: at most WORK_FILE_MAX_TEXT characters.
bool WorkFileTextFits(std::string_view utf8, bool title);
