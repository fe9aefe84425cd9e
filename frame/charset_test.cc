#include "frame/charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>

#include "frame/output.h"
#include "tests/support/capture.h"

namespace geos {
namespace {

// The C library's own code page 437 table, an independent reading of the
// upper half.
std::string IconvCp437(uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "no iconv";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "not converted";
  return std::string(out, sizeof out - outLeft);
}

class CharsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv(kCharsetVariable);
    unsetenv(kStdoutCharsetVariable);
    unsetenv(kStderrCharsetVariable);
  }
  void TearDown() override {
    unsetenv(kCharsetVariable);
    unsetenv(kStdoutCharsetVariable);
    unsetenv(kStderrCharsetVariable);
    SetOutputSink({});
  }
};

TEST_F(CharsetTest, UpperHalfAsTheCLibraryReadsIt) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    EXPECT_EQ(std::string(Cp437CharToUtf8(static_cast<uint8_t>(b))),
              IconvCp437(static_cast<uint8_t>(b)))
        << "byte " << b;
  }
}

TEST_F(CharsetTest, CharactersTheToolsDraw) {
  struct Case {
    uint8_t byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0xDB, "█"}, {0xDF, "▀"}, {0xDC, "▄"},  // the icon
      {0xB2, "▓"}, {0xF9, "∙"},               // a font's set and unset pixels
      {0x8E, "Ä"}, {0x99, "Ö"}, {0x9A, "Ü"}, {0x84, "ä"},
      {0x94, "ö"}, {0x81, "ü"}, {0xE1, "ß"}, {0x15, "§"},  // the German table
      {0xC4, "─"}, {0xCE, "╬"}, {0xB3, "│"},               // box drawing
      {0x01, "☺"}, {0x14, "¶"}, {0x7F, "⌂"}, {0xFF, "\u00A0"},
      {'A', "A"},  {' ', " "},  {'~', "~"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437CharToUtf8(c.byte), c.utf8) << int{c.byte};
}

// The code points the rich outputs encode are the characters of the UTF-8
// table (itself checked against iconv above); the control codes are 0.
TEST_F(CharsetTest, CodePointsAreTheCharactersOfTheUtf8Table) {
  for (int b = 0; b < 256; ++b) {
    const std::string_view u = Cp437CharToUtf8(static_cast<uint8_t>(b));
    const auto at = [&](std::size_t i) {
      return static_cast<char32_t>(static_cast<uint8_t>(u[i]));
    };
    char32_t c = at(0);
    if (u.size() == 2) c = ((at(0) & 0x1F) << 6) | (at(1) & 0x3F);
    if (u.size() == 3) c = ((at(0) & 0x0F) << 12) | ((at(1) & 0x3F) << 6) | (at(2) & 0x3F);
    const bool control = u.size() == 1 && c < 0x20;
    EXPECT_EQ(Cp437CodePoint(static_cast<uint8_t>(b)), control ? 0 : c) << "byte " << b;
  }
  EXPECT_EQ(Cp437CodePoint(0x81), 0xFC);
  EXPECT_EQ(Cp437CodePoint(0x09), 0);
}

TEST_F(CharsetTest, ControlCodesStayAsTheyAre) {
  for (uint8_t b : {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1B}) {
    EXPECT_EQ(Cp437CharToUtf8(b), std::string(1, static_cast<char>(b))) << int{b};
  }
  EXPECT_EQ(Cp437ToUtf8(std::string_view("a\0b\r\n", 5)), std::string("a\0b\r\n", 5));
}

TEST_F(CharsetTest, TextConvertedOnlyForUtf8) {
  const std::string line =
      "\xDB\xDF  File: Gr\x81\xE1"
      "e\r\n";
  EXPECT_EQ(Cp437ToUtf8(line), "█▀  File: Grüße\r\n");
  std::string out = "x";
  AppendInCharset(out, line, Charset::kCp437);
  EXPECT_EQ(out, "x" + line);
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(Cp437ToUtf8("plain ASCII"), "plain ASCII");
}

TEST_F(CharsetTest, VariableValues) {
  struct Case {
    const char* value;
    std::optional<Charset> charset;
  };
  const Case cases[] = {
      {"utf-8", Charset::kUtf8},  {"UTF-8", Charset::kUtf8},  {"Utf-8", Charset::kUtf8},
      {"cp437", Charset::kCp437}, {"CP437", Charset::kCp437}, {"utf8", Charset::kUtf8},
      {"UTF8", Charset::kUtf8},   {"", std::nullopt},         {"utf", std::nullopt},
      {"latin1", std::nullopt},   {"utf-8 ", std::nullopt},   {"cp4370", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CharsetNamed(c.value), c.charset) << c.value;
}

TEST_F(CharsetTest, ChoiceTerminalAndLocale) {
  struct Case {
    std::optional<Charset> choice;
    bool terminal;
    bool localeUtf8;
    Charset expected;
  };
  const Case cases[] = {
      {std::nullopt, true, true, Charset::kUtf8},
      {std::nullopt, true, false, Charset::kCp437},    // a terminal in another locale
      {std::nullopt, false, true, Charset::kCp437},    // a file or a pipe
      {Charset::kUtf8, false, false, Charset::kUtf8},  // asked for: also into a pipe
      {Charset::kCp437, true, true, Charset::kCp437},  // asked for: also on the terminal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseCharset(c.choice, c.terminal, c.localeUtf8), c.expected)
        << c.terminal << c.localeUtf8;
  }
}

TEST_F(CharsetTest, TextFilesOnlyWhenAskedFor) {
  EXPECT_EQ(TextFileCharset(), Charset::kCp437);
  setenv(kCharsetVariable, "utf-8", 1);
  EXPECT_EQ(CharsetChoice(), Charset::kUtf8);
  EXPECT_EQ(TextFileCharset(), Charset::kUtf8);
  setenv(kCharsetVariable, "cp437", 1);
  EXPECT_EQ(TextFileCharset(), Charset::kCp437);
  setenv(kCharsetVariable, "klingon", 1);
  EXPECT_EQ(CharsetChoice(), std::nullopt) << "an unknown value counts as unset";
  EXPECT_EQ(TextFileCharset(), Charset::kCp437);
}

// The set handed down for standard output alone: GEOS_CHARSET goes first,
// and the text files stay as they were.
TEST_F(CharsetTest, StandardOutputChoice) {
  struct Case {
    const char* charset;  // nullptr: unset
    const char* stdoutCharset;
    std::optional<Charset> choice;
  };
  const Case cases[] = {
      {nullptr, nullptr, std::nullopt},     {nullptr, "utf-8", Charset::kUtf8},
      {nullptr, "CP437", Charset::kCp437},  {nullptr, "latin1", std::nullopt},
      {"cp437", "utf-8", Charset::kCp437},  {"utf-8", "cp437", Charset::kUtf8},
      {"klingon", "utf-8", Charset::kUtf8},
  };
  for (const Case& c : cases) {
    for (auto [name, value] :
         {std::pair{kCharsetVariable, c.charset}, {kStdoutCharsetVariable, c.stdoutCharset}}) {
      if (value != nullptr) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
    std::string what =
        std::string(c.charset ? c.charset : "-") + " " + (c.stdoutCharset ? c.stdoutCharset : "-");
    EXPECT_EQ(StandardOutputChoice(), c.choice) << what;
    if (c.charset == nullptr) {
      EXPECT_EQ(TextFileCharset(), Charset::kCp437) << what;
    }
  }
}

// Each standard stream has its own variable; GEOS_CHARSET goes first for both.
TEST_F(CharsetTest, StandardErrorChoiceIsItsOwn) {
  setenv(kStderrCharsetVariable, "utf-8", 1);
  EXPECT_EQ(StandardErrorChoice(), Charset::kUtf8);
  EXPECT_EQ(StandardOutputChoice(), std::nullopt);
  setenv(kStdoutCharsetVariable, "cp437", 1);
  EXPECT_EQ(StandardErrorChoice(), Charset::kUtf8);
  EXPECT_EQ(StandardOutputChoice(), Charset::kCp437);
  setenv(kCharsetVariable, "cp437", 1);
  EXPECT_EQ(StandardErrorChoice(), Charset::kCp437);
}

TEST_F(CharsetTest, OutputConvertsTextButNotBytes) {
  std::string out;
  test::CaptureOutput(out);
  SetOutputCharset(Charset::kUtf8);
  WriteText("\xB2\xF9|");
  WriteLine("\x8E");
  const uint8_t raw[] = {0xB2, 0xDB};
  WriteBytes(raw);
  FlushOutput();
  EXPECT_EQ(out, "▓∙|Ä\n\xB2\xDB");

  std::string captured;
  test::CaptureOutput(captured);  // a new sink: the bytes as composed
  WriteText("\xB2");
  FlushOutput();
  EXPECT_EQ(captured, "\xB2");
}

}  // namespace
// Host bytes (a UTF-8 file name) pass unchanged into either set, their
// marks gone; the code page 437 text around them is converted as ever.
TEST_F(CharsetTest, MarkedHostBytesAreNotConverted) {
  const std::string name = "Caf\xC3\xA9.CVT";
  struct Case {
    std::string text;
    Charset charset;
    std::string out;
  };
  const Case cases[] = {
      {"\x84 " + MarkHostBytes(name) + ":", Charset::kUtf8, "\xC3\xA4 " + name + ":"},
      {"\x84 " + MarkHostBytes(name) + ":", Charset::kCp437, "\x84 " + name + ":"},
      {MarkHostBytes("a") + MarkHostBytes("\xDB"), Charset::kUtf8, "a\xDB"},
      {MarkHostBytes(""), Charset::kUtf8, ""},
      // Cut inside the marks (a message cut to its length): the rest is host bytes.
      {"\xDB" + MarkHostBytes(name).substr(0, 5), Charset::kUtf8,
       "\xE2\x96\x88"
       "Caf\xC3"},
      {"\xDB\x0F", Charset::kUtf8, "\xE2\x96\x88\xE2\x98\xBC"},  // an end mark alone is a character
  };
  for (const Case& c : cases) {
    std::string out;
    AppendInCharset(out, c.text, c.charset);
    EXPECT_EQ(out, c.out) << c.text;
  }
}

}  // namespace geos
