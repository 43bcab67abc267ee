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

inline ImageFile ImageFileFor(const std::string& chosen, int filterIndex) {
  const auto endsWith = [&](const char* ext) {
    const std::string e(ext);
    if (chosen.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(chosen[chosen.size() - e.size() + i])) != e[i]) return false;
    return true;
  };
  static constexpr const char* EXTENSIONS[] = {".png", ".svg", ".pdf", ".bmp", ".pdf", ".pdf"};
  const int picked = filterIndex >= 0 && filterIndex < 6 ? filterIndex : 0;
  // A report keeps its type under a name ending in ".pdf"; another extension of ours decides.
  if (endsWith(EXTENSIONS[picked])) return {chosen, static_cast<ImageType>(picked)};
  for (int type = 0; type < 4; ++type)
    if (endsWith(EXTENSIONS[type])) return {chosen, static_cast<ImageType>(type)};
  return {chosen + EXTENSIONS[picked], static_cast<ImageType>(picked)};
}
