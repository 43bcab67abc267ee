/*
 * Turns logger-session outcomes into the window's German sentences, each looked up in the core
 * translation catalogue. The lock-holder texts fall back to a wording without a name when no
 * program is recorded, and the others fill in a recording count.
 */
#include "session/SessionText.h"

#include "i18n/TrNoop.h"

std::string BusyText(const LockHolder& holder) {
  if (holder.program.empty()) return CoreTr("Der Logger wird gerade von einem anderen Programm benutzt");
  return CoreTrF("Der Logger wird gerade von %s benutzt", HolderName(holder).c_str());
}

std::string BusyStatusText(const LockHolder& holder) {
  if (holder.program.empty()) return CoreTr("Logger belegt (anderes Programm)");
  return CoreTrF("Logger belegt: %s", HolderName(holder).c_str());
}

std::string ChangedText(int heldNow) {
  return CoreTrF(
      "Der Logger enthält inzwischen andere Aufzeichnungen (jetzt %d) als die gespeicherten. "
      "Es wurde nichts gelöscht: bitte erneut herunterladen.",
      heldNow);
}

std::string LiveLeftOverText(const LockHolder& holder) {
  // The fallback passes a pointer into a temporary string. The temporary lives until the end of
  // the full expression, so it outlasts the CoreTrF call that reads it.
  return CoreTrF(
      "Der Logger war noch im Live-Modus: %s wurde beendet, ohne ihn zu stoppen. Der Live-Modus "
      "wurde jetzt ausgeschaltet.",
      holder.program.empty() ? CoreTr("ein Programm").c_str() : HolderName(holder).c_str());
}

std::string IntervalQuestionText(int recordings) {
  return CoreTrF(
      "Der Logger enthält noch %d Aufzeichnungen. Der Logger merkt sich keine Abtastrate je "
      "Aufzeichnung: mit der neuen Abtastrate würden ihre Dauer und ihr Volumen falsch "
      "berechnet.\n\nErst herunterladen?",
      recordings);
}
