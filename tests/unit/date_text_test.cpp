// Dates and times of day in the desktop's short form, and as written without a language.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "device/SettingsBlock.h"
#include "i18n/DateText.h"
#include "recordings/RecordingListText.h"
#include "device/DeviceInfo.h"
#include "device/SettingsLogic.h"

using i18n::DateStyle;

namespace {

// A machine without any generated locale: the language's own forms decide.
std::pair<std::string, std::string> NoLocales(const std::string&) { return {}; }

DateStyle StyleFor(std::map<std::string, std::string> env, const i18n::LocaleFormats& formats = NoLocales) {
  return i18n::DesktopDateStyle(
      [&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
      },
      formats);
}

class DateText : public ::testing::Test {
 protected:
  void TearDown() override { i18n::SetDateStyle({}); }
};

}  // namespace

// Every place shows the same forms: the list's two columns, the plot's title, the calibration.
TEST_F(DateText, EveryPlaceInTheDesktopsForm) {
  struct Case {
    std::map<std::string, std::string> env;
    const char *date, *time, *calibration;
  };
  const Case cases[] = {
      {{}, "9/12/2026", "8:05:03", "Kalibrierdatum: \t 15:3:2026 \n"},
      {{{"LANG", "C.UTF-8"}}, "9/12/2026", "8:05:03", "Kalibrierdatum: \t 15:3:2026 \n"},
      {{{"LANG", "POSIX"}}, "9/12/2026", "8:05:03", "Kalibrierdatum: \t 15:3:2026 \n"},
      {{{"LANG", "de_DE.UTF-8"}}, "09.12.2026", "08:05:03", "Kalibrierdatum: \t 15.03.2026 \n"},
      {{{"LANG", "de_CH.UTF-8"}}, "09.12.2026", "08:05:03", "Kalibrierdatum: \t 15.03.2026 \n"},
      {{{"LANG", "en_US.UTF-8"}}, "12/09/2026", "08:05:03 AM", "Kalibrierdatum: \t 03/15/2026 \n"},
      {{{"LANG", "en_GB.UTF-8"}}, "09/12/26", "08:05:03", "Kalibrierdatum: \t 15/03/26 \n"},
      {{{"LANG", "fr_FR.UTF-8"}}, "2026-12-09", "08:05:03", "Kalibrierdatum: \t 2026-03-15 \n"},
      // LC_TIME decides over LANG, LC_ALL over both.
      {{{"LANG", "en_US.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}},
       "09.12.2026",
       "08:05:03",
       "Kalibrierdatum: \t 15.03.2026 \n"},
      {{{"LC_ALL", "C"}, {"LC_TIME", "de_DE.UTF-8"}}, "9/12/2026", "8:05:03", "Kalibrierdatum: \t 15:3:2026 \n"},
  };
  for (const Case& c : cases) {
    std::string described;
    for (const auto& [name, value] : c.env) described += name + "=" + value + " ";
    SCOPED_TRACE(described);
    i18n::SetDateStyle(StyleFor(c.env));
    EXPECT_EQ(ListDateText("9/12/2026 8:05:03"), c.date);
    EXPECT_EQ(ListTimeText("9/12/2026 8:05:03"), c.time);
    EXPECT_EQ(ShownDateTime("9/12/2026 8:05:03"), std::string(c.date) + " " + c.time);
    // The German key, as no catalogue is loaded here.
    EXPECT_EQ(CalibrationText({0x15, 0x03, 0x26}, 12), std::string(c.calibration) + "Kalibrierung Dauer: \t 12 Monat");
  }
}

// A machine that has the locale gives its own forms; forms it cannot read fall back.
TEST_F(DateText, TheLocalesOwnFormsWhereTheMachineHasThem) {
  const auto german = [](const std::string& locale) -> std::pair<std::string, std::string> {
    if (locale == "de_AT.UTF-8") return {"%Y-%m-%d", "%T"};
    if (locale == "en_US.UTF-8") return {"%x", "%X"};  // nothing a short form uses
    return {};
  };
  i18n::SetDateStyle(StyleFor({{"LANG", "de_AT.UTF-8"}}, german));
  EXPECT_EQ(ShownDateTime("31/12/2026 23:59:59"), "2026-12-31 23:59:59");
  i18n::SetDateStyle(StyleFor({{"LANG", "en_US.UTF-8"}}, german));
  EXPECT_EQ(ShownDateTime("1/1/2026 0:00:00"), "01/01/2026 12:00:00 AM");
  EXPECT_EQ(ShownDateTime("1/1/2026 12:30:00"), "01/01/2026 12:30:00 PM");
}

// What does not read as a date stays as written, in every language; so do bytes that make no
// calendar date.
TEST_F(DateText, OddTextsStayAsWritten) {
  i18n::SetDateStyle(StyleFor({{"LANG", "de_DE.UTF-8"}}));
  for (const char* odd : {"", "morgen", "32/12/2026 8:00:00", "9/13/2026 8:00:00", "9/12/2026 24:00:00", "9/12/2026",
                          "9/12/2026 8:00:00 extra", "9-12-2026 8:00:00"}) {
    const size_t blank = std::string(odd).find(' ');
    EXPECT_EQ(ListDateText(odd), std::string(odd).substr(0, blank)) << odd;
    EXPECT_EQ(ShownDateTime(odd), ListDateText(odd) + (ListTimeText(odd).empty() ? "" : " " + ListTimeText(odd)))
        << odd;
  }
  EXPECT_EQ(CalibrationText({0x31, 0x02, 0x26}, 1), "Kalibrierdatum: \t 31:2:2026 \nKalibrierung Dauer: \t 1 Monat");
}
