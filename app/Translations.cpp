#include "app/Translations.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "i18n/DesktopLanguage.h"
#include "i18n/DateText.h"
#include "i18n/Tr.h"

namespace {

std::string CatalogueLookup(const char* utf8) { return std::string(Tr(utf8).utf8_str()); }

// GTK's own dialogs (files, printing, the message boxes' buttons) take their texts from gettext,
// which follows the C library's locale. A desktop language whose locale the machine has not
// generated (a plain Debian has C.UTF-8 only) leaves that at "C", where gettext ignores
// LANGUAGE: C.UTF-8 then keeps the characters and lets LANGUAGE name the catalogue.
void SpeakToGtk(const std::string& language) {
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  const bool plain = !messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0;
  if (plain) {
    if (!std::setlocale(LC_ALL, "C.UTF-8")) return;
    const char* list = std::getenv("LANGUAGE");
    if (!list || !*list) setenv("LANGUAGE", language.c_str(), 1);
  }
}

}  // namespace

void InitTranslations(wxLanguage language) {
  // Beside the standard path (<prefix>/share/locale): the build tree's catalogue
  // (build/app/vrx finds build/locale) and a relocated installation's (<prefix>/bin/vrx).
  static bool pathsAdded = false;
  if (!pathsAdded) {
    const wxString exeDir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(exeDir + "/../share/locale");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(exeDir + "/../locale");
    pathsAdded = true;
  }
  const auto env = [](const char* name) { return std::getenv(name); };
  auto* translations = new wxTranslations;
  bool catalogue = true;
  if (language == wxLANGUAGE_DEFAULT) {
    std::vector<std::string> available;
    if (DesktopNamesLanguage(env))
      for (const wxString& name : translations->GetAvailableTranslations("vrx"))
        available.push_back(std::string(name.utf8_str()));
    const std::string chosen = CatalogueLanguage(env, available);
    if (chosen.empty()) {
      // C, POSIX or nothing set: every text exactly as written, and the toolkit's own texts in
      // its English, as GTK's are in the C locale.
      translations->SetLanguage(wxLANGUAGE_ENGLISH_US);
      catalogue = false;
    } else {
      translations->SetLanguage(wxString::FromUTF8(chosen));
      SpeakToGtk(chosen);
    }
  } else {
    translations->SetLanguage(language);
  }
  translations->AddStdCatalog();
  // The keys are the texts as written (mostly German), so a German desktop loads the German
  // catalogue only for the texts written in English.
  if (catalogue) translations->AddCatalog("vrx", wxLANGUAGE_GERMAN);
  wxTranslations::Set(translations);
  i18n::g_coreLookup = CatalogueLookup;
  // Dates in the desktop's short form; the toolkit's date picker takes the desktop's locale
  // for it, where the machine has that locale.
  i18n::SetDateStyle(i18n::DesktopDateStyle(env));
  if (i18n::CurrentDateStyle().Active()) wxUILocale::UseDefault();
  // Numbers in readouts, labels and files are written with a point whatever the desktop's
  // language (the toolkit may have set the user's numeric locale).
  std::setlocale(LC_NUMERIC, "C");
}
