#include "frame/text.h"

#include <gtest/gtest.h>

namespace geos {
namespace {

// The expected text is a std::string, so EXPECT_EQ compares contents for both the string and the
// string_view result.
struct CharCase {
  uint8_t code;
  int language;
  std::string expected;
};

TEST(TextTest, GeosCharToTextTable) {
  const CharCase cases[] = {
      {0x5B, kEnglish, "["},     {0x5B, kGerman, "\x8E"},   {0x40, kGerman, "\x15"},
      {0x5C, kGerman, "\x99"},   {0x5D, kGerman, "\x9A"},   {0x7B, kGerman, "\x84"},
      {0x7C, kGerman, "\x94"},   {0x7D, kGerman, "\x81"},   {0x7E, kGerman, "\xE1"},
      {0x7E, kEnglish, "~"},     {0x7F, kEnglish, "{127}"}, {0x7F, kGerman, "{127}"},
      {0xFF, kEnglish, "{255}"}, {1, kEnglish, "^^A"},      {13, kEnglish, "^^M"},
      {31, kEnglish, "^^_"},     {0, kEnglish, "^^@"},      {0x41, kGerman, "A"},
      {32, kEnglish, " "},       {126, kEnglish, "~"},      {200, kGerman, "{200}"},
  };
  for (const CharCase& c : cases) {
    SetLanguage(c.language);
    EXPECT_EQ(GeosCharToText(c.code), c.expected) << int(c.code) << " lang " << c.language;
    EXPECT_EQ(GeosCharToTextView(c.code), c.expected) << int(c.code) << " lang " << c.language;
  }
  StartLanguage();
  EXPECT_EQ(CurrentLanguage(), kEnglish);
}

TEST(TextTest, GeosStringToTextFollowsLanguageAndCuts) {
  SetLanguage(kEnglish);
  EXPECT_EQ(GeosStringToText("A\x7EZ"), "A~Z");
  SetLanguage(kGerman);
  EXPECT_EQ(GeosStringToText("A\x7EZ"), "A\xE1Z");
  SetLanguage(kEnglish);
  std::string many(100, '\x01');  // 300 characters of ^^A
  EXPECT_EQ(GeosStringToText(many).size(), kMaxText);
  // Runs of printable characters between codes that are written out.
  EXPECT_EQ(GeosStringToText("AB\x01"
                             "CD\x80\x7F"
                             "E"),
            "AB^^ACD{128}{127}E");
  EXPECT_EQ(GeosStringToText(std::string(300, 'x')), std::string(kMaxText, 'x'));
  EXPECT_EQ(GeosStringToText(std::string(254, 'x') + "\x01"), std::string(254, 'x') + "^");
}

TEST(TextTest, CutAtChar) {
  EXPECT_EQ(CutAtChar("NAME\xA0\xA0", '\xA0'), "NAME");
  EXPECT_EQ(CutAtChar("NAME", '\xA0'), "NAME");
  EXPECT_EQ(CutAtChar("\xA0NAME", '\xA0'), "");
}

// Results expected for one name, with ".CVT" as the extension to add.
struct NameCase {
  std::string name;
  std::string withExtension;
  std::string base;
};

// The extension begins at the last dot after the last "/", so the dot in "dir.d/photo" does not
// count. A lone final dot, as in "point.", is already an extension and nothing is added.
TEST(TextTest, DefaultExtensionAndBaseName) {
  const NameCase cases[] = {
      {"photo", "photo.CVT", "photo"},
      {"photo.cvt", "photo.cvt", "photo"},
      // "\\" and ":" are characters of the name, not folder separators.
      {"c:photo", "c:photo.CVT", "c:photo"},
      {"a:\\dir\\picture.cvt", "a:\\dir\\picture.cvt", "a:\\dir\\picture"},
      {"back\\slash.CVT", "back\\slash.CVT", "back\\slash"},
      {"v1:two.CVT", "v1:two.CVT", "v1:two"},
      {"dir/v2:two", "dir/v2:two.CVT", "v2:two"},
      {"a.b\\c", "a.b\\c", "a"},
      {"longfilename", "longfilename.CVT", "longfilename"},
      {"my.picture", "my.picture", "my"},
      {"x.lst.old", "x.lst.old", "x.lst"},
      {"dir.d/photo", "dir.d/photo.CVT", "photo"},
      {"/abs/path/file", "/abs/path/file.CVT", "file"},
      {"point.", "point.", "point"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(DefaultExtension(c.name, ".CVT"), c.withExtension) << c.name;
    EXPECT_EQ(BaseName(c.name), c.base) << c.name;
  }
}

TEST(TextTest, UpperExtensionOfTheNamePart) {
  struct Case {
    std::string_view name;
    std::string_view extension;
  };
  const Case cases[] = {
      {"photo.cvt", ".CVT"},
      {"PHOTO.Cvt", ".CVT"},
      {"photo", ""},
      {"dir.d/photo", ""},
      {"t.lnx.gz", ".GZ"},
      {"point.", "."},
      {"x/\xE4.\xE4png", ".\xE4PNG"},
      {"a.b\\c", ".B\\C"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperExtension(c.name), c.extension) << c.name;
}

TEST(TextTest, CaseOfAsciiLettersOnly) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"dispatch.CFG", "DISPATCH.cfg", true},
      {"Paint Image", "paint image", true},
      {"", "", true},
      {"abc", "abcd", false},
      {"abc", "abd", false},
      // "@" and "`" lie beside the letters, at 0x40 and 0x60; "[" and "{"
      // beside Z and z: none of them has a case.
      {"@", "`", false},
      {"[", "{", false},
      // Bytes above ASCII are no letters: 0xE4 and 0xC4 (a and A with
      // diaeresis in Latin-1) stay apart.
      {"\xE4", "\xC4", false},
      {"\xE4", "\xE4", true},
  };
  for (const Case& c : cases) EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal) << c.a << " " << c.b;
  EXPECT_EQ(AsciiUpper("az AZ @[`{ 09 \xE4\xFF"), "AZ AZ @[`{ 09 \xE4\xFF");
  EXPECT_EQ(AsciiUpper('q'), 'Q');
  EXPECT_EQ(AsciiUpper('Q'), 'Q');
  EXPECT_EQ(AsciiUpper('\xE4'), '\xE4');
}

TEST(TextTest, BlanksAreSpaceAndTab) {
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    EXPECT_EQ(IsBlank(ch), c == ' ' || c == '\t') << c;
  }
}

// /F names its output after the input as it holds it: a gzip layer's
// ".gz" is no part of that name.
TEST(TextTest, InputBaseNameSetsGzipAside) {
  const std::pair<std::string, std::string> cases[] = {
      {"Cal2.CVT.gz", "Cal2"}, {"dir/DOC.CVT.GZ", "DOC"}, {"ALB.cvt.Gz", "ALB"},
      {"photo.gz", "photo"},   {"a.gz/b.CVT", "b"},       {"x.tgz", "x"},
      {"Cal2.CVT", "Cal2"},    {"dir/.gz", ""},           {"two.gz.gz", "two"},
      {"plain", "plain"},
  };
  for (const auto& [input, base] : cases) EXPECT_EQ(InputBaseName(input), base) << input;
}

// Widths and digit counts are minimums: longer values come out whole, and a minus sign takes up
// one place of the width.
TEST(TextTest, NumberFormats) {
  EXPECT_EQ(FormatHex(0, 2), "00");
  EXPECT_EQ(FormatHex(0x1A3, 2), "1A3");
  EXPECT_EQ(FormatHex(0xFFFFFFFF, 4), "FFFFFFFF");
  EXPECT_EQ(FormatHex(0xab, 4), "00AB");
  EXPECT_EQ(FormatHex(7, 1), "7");
  EXPECT_EQ(FormatDecimal(-5, 4), "  -5");
  EXPECT_EQ(FormatDecimal(12345, 2), "12345");
  EXPECT_EQ(FormatDecimal(7, 0), "7");
  EXPECT_EQ(FormatDecimal(7, 3), "  7");
  EXPECT_EQ(FormatReal(1.5, 3, 1), "1.5");
  EXPECT_EQ(FormatReal(2, 5, 1), "  2.0");
}

TEST(TextTest, BytesAndStrings) {
  const uint8_t bytes[] = {'A', 0, 'B'};
  // The explicit length 3 is needed, as a plain literal would end at the zero byte that
  // BytesToString keeps.
  EXPECT_EQ(BytesToString(bytes), std::string("A\0B", 3));
  uint8_t memory[4] = {9, 9, 9, 9};
  // Two bytes are copied and no terminator is written, so the third keeps its 9.
  StringToBytes(memory, "xy");
  EXPECT_EQ(memory[0], 'x');
  EXPECT_EQ(memory[1], 'y');
  EXPECT_EQ(memory[2], 9);
  EXPECT_EQ(LanguageMark(), "uk");
}

}  // namespace
TEST(TextTest, ShownNameMakesControlCharactersQuestionMarks) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"PHOTO.CVT", "PHOTO.CVT"},
      {"new\nline\r.cvt", "new?line?.cvt"},
      {"\x1b[2J\x07\t\x7f", "?[2J???"},
      {std::string("a\0b", 3), "a?b"},
      // Bytes beyond ASCII are the host's, marked so that no code page
      // conversion touches them.
      {"caf\x82 \xff\xdb~",
       "\x0E"
       "caf\x82 \xff\xdb~\x0F"},
      {"Caf\xC3\xA9\n.CVT",
       "\x0E"
       "Caf\xC3\xA9?.CVT\x0F"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.name;
}

}  // namespace geos
