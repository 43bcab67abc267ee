// Texts of the recording list's columns, kept apart from the list control.
#pragma once

#include <cstdint>
#include <string>

#include "Storage.h"

// m_dateTime up to its first blank (all of it when there is none); on a desktop with a
// language, the date in its short form (i18n/DateText).
std::string ListDateText(const std::string& dateTime);
// m_dateTime after its first blank (empty when there is none); on a desktop with a language,
// the time of day in its form.
std::string ListTimeText(const std::string& dateTime);
// m_dateTime as the plot's title shows it: as written, or date and time in the desktop's form.
std::string ShownDateTime(const std::string& dateTime);
// A recording's title as the list and the plot show it: the titles the program gives
// ("Speicher" for a download, "Verbunden" for a live recording) in the desktop's language,
// any other as written. The record and its files keep the title as given.
std::string ShownTitle(const std::string& title);
// Duration: "HH:MM:SS", or "MM:SS" when the hour is 0; from a day on the days come first,
// "1 T 01:00:00" ("1 d 01:00:00" in English). A negative duration (only from a hand-edited
// interval) shows as 00:00.
std::string DurationText(int64_t sampleCount, int32_t intervalMs);
std::string DurationText(const Storage& rec);
// Decimals of measured values wherever they are shown, the list and the displays alike:
// flow and volume in tenths, pressure in hundredths.
constexpr int FLOW_DECIMALS = 1;
constexpr int VOLUME_DECIMALS = 1;
constexpr int PRESSURE_DECIMALS = 2;
// A measured value as the list and the displays show it: rounded to `decimals` as printf
// rounds, with a point, and with fewer decimals when it would not fit `digits` digits (a
// display's cells); "" for NaN or an infinity (nothing to show).
std::string MeasuredText(double value, int decimals, int digits = 64);
// The last volume, as MeasuredText rounds it with VOLUME_DECIMALS; "0.0" when empty.
std::string VolumeText(const Storage& rec);
// Heading of the volume column: litres only for 1, as the record's own unit rule.
std::string VolumeColumnHeading(int32_t flowUnitLitres);
