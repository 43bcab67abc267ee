// The memory status record as the main window shows it.
#include "recordings/MemoryStatus.h"

#include <gtest/gtest.h>

#include "i18n/TrNoop.h"

namespace {
// Packs the three values into a seven-byte record, low byte first: three bytes of free, then two
// of battery and two of rate. Bits above 24 (free) or 16 (battery, rate) are dropped, so 0xFFFFFF
// is the largest free value that arrives whole.
MemoryStatusView Decode(unsigned free, unsigned battery, unsigned rate) {
  const unsigned char r[7] = {static_cast<unsigned char>(free), static_cast<unsigned char>(free >> 8),
                              static_cast<unsigned char>(free >> 16), static_cast<unsigned char>(battery),
                              static_cast<unsigned char>(battery >> 8), static_cast<unsigned char>(rate),
                              static_cast<unsigned char>(rate >> 8)};
  return DecodeMemoryStatus(r);
}
}  // namespace

TEST(MemoryStatus, TextsGaugesAndBatteryBar) {
  using Bar = MemoryStatusView::Bar;
  struct Case {
    unsigned free, battery, rate;
    const char* text;
    int memory, level;
    Bar bar;
  };
  // Battery level is three times the battery value here (50 gives 150, 117 gives 351), capped at
  // 700 for 0xFFFF. The rows with 59 and 58 sit either side of the orange/red border.
  const Case cases[] = {
      {131050, 200, 0xF000, "12:08 Stunden Speicherplatz vorhanden", 0, 600, Bar::Green},
      {3000, 100, 0xF000, "00:16 Minuten Speicherplatz vorhanden", 683, 300, Bar::Orange},
      {131050, 50, 0x6000, "5 Days, 01:21 Minuten Speicherplatz vorhanden", 0, 150, Bar::Red},
      {0, 117, 0xF000, "00:00 Minuten Speicherplatz vorhanden", 700, 351, Bar::Green},
      {65535, 59, 0xF000, "06:04 Stunden Speicherplatz vorhanden", 350, 177, Bar::Orange},
      {65535, 58, 0xF000, "06:04 Stunden Speicherplatz vorhanden", 350, 174, Bar::Red},
      {0xFFFFFF, 0xFFFF, 0xF000, "64 Days, 18:37 Minuten Speicherplatz vorhanden", 0, 700, Bar::Green},
  };
  for (const Case& c : cases) {
    // Names the expected text in any failure, so the failing row can be told apart.
    SCOPED_TRACE(c.text);
    const MemoryStatusView v = Decode(c.free, c.battery, c.rate);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.memoryGauge, c.memory);
    EXPECT_EQ(v.batteryLevel, c.level);
    EXPECT_EQ(v.batteryBar, c.bar);
    EXPECT_EQ(v.freeBytes, c.free);
  }
  // Seconds are checked separately because the text drops them: 43716 s is 12 h 8 min 36 s, shown
  // as "12:08". 436866 s is 5 days (432000) plus 4866 s, shown as "5 Days, 01:21".
  EXPECT_EQ(Decode(131050, 200, 0xF000).remainingSeconds, 43716);
  EXPECT_EQ(Decode(131050, 200, 0x6000).remainingSeconds, 436866);
}

TEST(MemoryStatus, ReadFailureTextNamesTheLoggersCode) {
  EXPECT_EQ(ReadFailureText(7), "Lesen fehlgeschlagen Fehlercode: 7");
  // Code 0 gives the connection-failure text instead of a code.
  EXPECT_EQ(ReadFailureText(0), "USB-Verbindung fehlgeschlagen");
}

// The machine-readable members hold numbers and codes only, whatever language the texts take.
TEST(MemoryStatus, JsonMembersAreTheSameInEveryLanguage) {
  const MemoryStatusView v = Decode(131050, 50, 0x6000);
  const std::string expected =
      "\"battery_level\": 150, \"battery_bar\": \"red\", \"free_bytes\": 131050, \"memory_used\": 0, "
      "\"memory_used_percent\": 0.0, \"remaining_seconds\": 436866";
  EXPECT_EQ(MemoryStatusJsonMembers(v), expected);
  // Every translated text comes back in English. The lookup is reset before the checks, so later
  // tests see the default again.
  i18n::g_coreLookup = [](const char*) { return std::string("7 days, 17:15 hours of memory left"); };
  const MemoryStatusView english = Decode(131050, 50, 0x6000);
  i18n::g_coreLookup = nullptr;
  EXPECT_EQ(english.text, "7 days, 17:15 hours of memory left");
  EXPECT_EQ(MemoryStatusJsonMembers(english), expected);
  // The used share rounds to tenths: 683 of 700 is 97.6 %.
  EXPECT_NE(MemoryStatusJsonMembers(Decode(3000, 100, 0xF000)).find("\"memory_used_percent\": 97.6,"),
            std::string::npos);
}
