#include <gtest/gtest.h>

#include "Cp1252.h"
#include "WorkFile.h"

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  // All 256 byte values are used, so any byte lost or merged in the mapping breaks the round trip.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  EXPECT_EQ(Cp1252ToUtf8("Pr\xFC"
                         "fung \x80"),
            "Prüfung €");
  EXPECT_EQ(Utf8ToCp1252("Größe ß Œ €"),
            "Gr\xF6\xDF"
            "e \xDF \x8C \x80");
  // A character outside Windows-1252 becomes a single '?', whether it takes three UTF-8 bytes or
  // four.
  EXPECT_EQ(Utf8ToCp1252("水 😀"), "? ?");
  // Malformed UTF-8 gives one '?' per bad byte: two for the overlong form and three for the
  // surrogate.
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");          // cut sequence
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");       // overlong form
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");  // surrogate
}

TEST(WorkFileText, PlainTextsStayAsTheFormatWritesThem) {
  // The second argument marks a title. Plain text passes unescaped; a character such as ü only
  // becomes its single byte.
  EXPECT_EQ(EncodeWorkFileText("Speicher", true), "Speicher");
  EXPECT_EQ(EncodeWorkFileText("9/03/2016 8:05:30", false), "9/03/2016 8:05:30");
  EXPECT_EQ(EncodeWorkFileText("Prüfung 50%, Tab\there", false),
            "Pr\xFC"
            "fung 50%, Tab\there");
  EXPECT_EQ(EncodeWorkFileText("C:\\daten\\neu", false), "C:\\daten\\neu");
  EXPECT_EQ(EncodeWorkFileText("", false), "");
  EXPECT_EQ(EncodeWorkFileText(" leading", false), " leading");  // only a title must not
  // Escapes that are unclosed, beyond U+10FFFF, a surrogate or longer than six digits stay as
  // literal text.
  EXPECT_EQ(DecodeWorkFileText("C:\\daten\\neu \\u{ \\u{110000} \\u{D800} \\u{1234567}"),
            "C:\\daten\\neu \\u{ \\u{110000} \\u{D800} \\u{1234567}");
}

TEST(WorkFileText, AwkwardTextsAreEscapedAndComeBack) {
  struct Case {
    const char* text;
    bool title;
    const char* encoded;
  };
  const Case cases[] = {
      {"Zeile 1\nZeile 2", false, "Zeile 1\\u{A}Zeile 2"},
      {"a\r\nb\r", false, "a\\u{D}\\u{A}b\\u{D}"},
      {" Titel", true, "\\u{20}Titel"},
      {"\tTitel", true, "\\u{9}Titel"},
      {"\nTitel", true, "\\u{A}Titel"},
      {"", true, "\\u{}"},
      {"\\u{41}", false, "\\u{5C}u{41}"},
      {"\\\\u", false, "\\\\u{5C}u"},
      {"Wasser 水 😀", false, "Wasser \\u{6C34} \\u{1F600}"},
      {"\x1A"
       "eof",
       false, "\\u{1A}eof"},
  };
  for (const Case& c : cases) {
    const std::string enc = EncodeWorkFileText(c.text, c.title);
    EXPECT_EQ(enc, c.encoded) << c.text;
    EXPECT_EQ(DecodeWorkFileText(enc), c.text) << c.text;
  }
  // The NUL is escaped and comes back, and the length of 3 is kept.
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(EncodeWorkFileText(withNul, false), "a\\u{0}b");
  EXPECT_EQ(DecodeWorkFileText("a\\u{0}b"), withNul);
  // Not UTF-8 at all: the bad byte becomes U+FFFD rather than breaking the line.
  EXPECT_EQ(EncodeWorkFileText("x\xFFy", false), "x\\u{FFFD}y");
}

// The limit counts characters as the user typed them, not the bytes of their file form.
TEST(WorkFileText, LengthLimitCountsCharacters) {
  // Characters are counted after decoding: an escaped blank, an umlaut or α each counts one, and
  // an escaped line break adds one more, giving 199.
  const auto times = [](const std::string& c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += c;
    return s;
  };
  struct Case {
    const char* what;
    std::string text;
    bool title, fits;
  } const cases[] = {
      {"198 letters", times("a", 198), false, true},
      {"199 letters", times("a", 199), false, false},
      {"198 blanks as a title (the first escaped)", times(" ", 198), true, true},
      {"198 umlauts (396 UTF-8 bytes)", times("ä", 198), false, true},
      {"198 umlauts and a line break (escaped)", times("ä", 198) + "\n", false, false},
      {"198 Greek letters (7 file bytes each)", times("α", 198), false, true},
      {"199 Greek letters", times("α", 199), true, false},
      {"emoji", times("😀", 198), false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WorkFileTextFits(c.text, c.title), c.fits) << c.what;
    // And the file reads back what was written, escapes and all.
    if (c.fits) {
      // Only texts that fit are round-tripped.
      EXPECT_EQ(DecodeWorkFileText(EncodeWorkFileText(c.text, c.title)), c.text) << c.what;
    }
  }
}
