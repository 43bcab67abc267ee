// The file type and name of a saved plot image: a name ending in one of the types'
// extensions keeps its type, any other name gets the extension of the type chosen in the
// dialog.
#pragma once

#include <cctype>
#include <string>

#include "i18n/TrNoop.h"

// The plot as a picture, or the one-page report of the recording shown.
enum class ImageType { Png, Svg, Pdf, Bmp, ReportA4, ReportLetter };

struct ImageFile {
  std::string path;
  ImageType type;
};

// The types in the order the dialog offers them (ImageType's order): PNG first, then the
// vector pictures, the Windows bitmap, and the report on either paper.
inline constexpr const char* IMAGE_WILDCARD = TrNoop(
    "PNG-Bilddateien (*.png)|*.png|SVG-Vektorgrafik (*.svg)|*.svg|PDF-Dokumente (*.pdf)|*.pdf|"
    "Bilddateien (*.bmp)|*.bmp|Bericht, eine Seite A4 (*.pdf)|*.pdf|Bericht, eine Seite Letter (*.pdf)|*.pdf");

// The report dialog's types: the report on either paper.
inline constexpr const char* REPORT_WILDCARD =
    TrNoop("Bericht, eine Seite A4 (*.pdf)|*.pdf|Bericht, eine Seite Letter (*.pdf)|*.pdf");

inline bool EndsWithNoCase(const std::string& name, const std::string& lowerExtension) {
  if (name.size() < lowerExtension.size()) return false;
  for (size_t i = 0; i < lowerExtension.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - lowerExtension.size() + i])) != lowerExtension[i])
      return false;
  return true;
}

inline ImageFile ImageFileFor(const std::string& chosen, int filterIndex) {
  const auto endsWith = [&](const char* ext) { return EndsWithNoCase(chosen, ext); };
  static constexpr const char* EXTENSIONS[] = {".png", ".svg", ".pdf", ".bmp", ".pdf", ".pdf"};
  const int picked = filterIndex >= 0 && filterIndex < 6 ? filterIndex : 0;
  // A report keeps its type under a name ending in ".pdf"; another extension of ours decides.
  if (endsWith(EXTENSIONS[picked])) return {chosen, static_cast<ImageType>(picked)};
  for (int type = 0; type < 4; ++type)
    if (endsWith(EXTENSIONS[type])) return {chosen, static_cast<ImageType>(type)};
  return {chosen + EXTENSIONS[picked], static_cast<ImageType>(picked)};
}

// A report is a PDF whatever the name chosen: ".pdf" is added when missing. `filterIndex`
// counts in REPORT_WILDCARD.
inline ImageFile ReportFileFor(const std::string& chosen, int filterIndex) {
  const ImageType type = filterIndex == 1 ? ImageType::ReportLetter : ImageType::ReportA4;
  return {EndsWithNoCase(chosen, ".pdf") ? chosen : chosen + ".pdf", type};
}
