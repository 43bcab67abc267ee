// The logger's flow unit, litres or gallons a minute, as each place of the program writes it.
// The places spell gallons differently, and users know each spelling from its place: "GPM"
// beside the live display, "g/min" in the plot's legend and the water tables, "G/min" in files,
// reports, the command line and the logger settings (there after a space-padded " L/min" for
// litres). They stay apart on purpose; a place asks here instead of writing its own.
#pragma once

namespace flow_unit {

enum class Place {
  Display,         // the unit text beside the live flow display
  Legend,          // the plot's legend and the water tables
  Files,           // CSV and spreadsheet exports, reports, vrx-cli's output
  LoggerSettings,  // the logger settings dialog's captions (looked up in the catalogue there)
};

constexpr const char* Text(bool litres, Place place) {
  switch (place) {
    case Place::Display:
      return litres ? "l/min" : "GPM";
    case Place::Legend:
      return litres ? "l/min" : "g/min";
    case Place::Files:
      return litres ? "L/min" : "G/min";
    case Place::LoggerSettings:
      return litres ? " L/min" : "G/min";
  }
  return "";
}

// The logger's flow unit code: 1 means litres, anything else gallons.
constexpr bool IsLitres(int flowUnitLitres) { return flowUnitLitres == 1; }

}  // namespace flow_unit
