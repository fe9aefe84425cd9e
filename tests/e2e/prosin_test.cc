// PROSIN as a user runs it: PC text into geoWrite 2.1 documents that PROSOUT
// reads back with the same words, line ends, tabs and page ends; the info
// block geoWrite's documents carry; refusals with a FATAL line and nothing
// left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cvt/layout.h"
#include "cvt/parts.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

class ProsinTest : public ::testing::Test {
 protected:
  RunResult Prosin(const std::vector<std::string>& args) {
    return RunTool("prosin", args, {.cwd = dir.path()});
  }
  RunResult Prosout(const std::vector<std::string>& args) {
    return RunTool("prosout", args, {.cwd = dir.path()});
  }
  // The body of the web page PROSOUT writes of a document: its pages and
  // paragraphs with the text inside, the markup of styles taken out.
  std::string PagesOf(const std::string& cvt) {
    const std::string htm = cvt.substr(0, cvt.rfind('.')) + ".HTM";
    std::filesystem::remove(dir / htm);
    RunResult r = Prosout({cvt, "/W", "/F"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    const std::string html = ReadFile(dir / htm);
    std::string out;
    const std::size_t body = html.find("<body>");
    bool inTag = false;
    std::string tag;
    for (std::size_t i = body; i < html.size(); ++i) {
      const char c = html[i];
      if (c == '<') {
        inTag = true;
        tag.clear();
      } else if (c == '>') {
        inTag = false;
        if (tag.rfind("section", 0) == 0) out += "[page]";
        if (tag == "/p") out += "\n";
      } else if (inTag) {
        tag += c;
      } else if (c != '\n') {  // the markup's own line ends
        out += c;
      }
    }
    return out;
  }
  TempDir dir;
};

TEST_F(ProsinTest, TextComesBackFromProsoutWithItsLinesTabsAndPages) {
  struct Case {
    std::string text;
    std::string pages;
  };
  const Case cases[] = {
      {"", "[page]\n"},
      {"lda #$00\tcomment\n\tsta $d020\n", "[page]lda #$00\tcomment\n\tsta $d020\n"},
      {"one\r\ntwo\n\nfour", "[page]one\ntwo\n\nfour\n"},
      {"first\n\fsecond\n", "[page]first\n[page]second\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "NOTES.TXT", c.text);
    RunResult r = Prosin({"NOTES.TXT", "/O"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("NOTES.TXT -> NOTES.CVT \"NOTES\""), std::string::npos) << r.out;
    std::string got = PagesOf("NOTES.CVT");
    // An empty page shows no paragraph in the web page.
    if (c.text.empty()) got += "\n";
    EXPECT_EQ(got, c.pages) << c.text;
  }
}

TEST_F(ProsinTest, InfoBlockIsGeoWritesAndTheNameIsSet) {
  WriteFile(dir / "NOTES.TXT", "hello\n");
  RunResult r = Prosin({"NOTES.TXT", "LETTER.cvt", "-N:My Letter"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const Bytes bytes = ReadBytes(dir / "LETTER.cvt");
  std::string error;
  std::optional<ConvertedParts> parts = TakeApartConverted(bytes, error);
  ASSERT_TRUE(parts) << error;
  const auto& info = parts->info;
  auto text = [&](int at, int n) {
    std::string s(info.begin() + at, info.begin() + at + n);
    return s.substr(0, s.find('\0'));
  };
  EXPECT_EQ(text(info::kClass, 20), "Write Image V2.1");
  EXPECT_EQ(text(info::kGenerator, 20), "geoWrite    V2.1");
  EXPECT_EQ(text(info::kInfoText, 96), "from NOTES.TXT");
  EXPECT_EQ(info[info::kGeosType], 7);
  EXPECT_EQ(info[info::kStructure], 1);
  EXPECT_EQ(info[info::kAppData] | info[info::kAppData + 1] << 8, 1);  // first page number
  const std::string name(parts->entry.begin() + dir::kName, parts->entry.begin() + dir::kName + 9);
  EXPECT_EQ(name, "My Letter");
}

TEST_F(ProsinTest, SixtyOnePagesAndNoMore) {
  WriteFile(dir / "LONG.TXT", std::string(60, '\f'));
  EXPECT_EQ(Prosin({"LONG.TXT"}).exitCode, 0);
  WriteFile(dir / "LONGER.TXT", std::string(61, '\f'));
  RunResult r = Prosin({"LONGER.TXT"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("FATAL: text too long for a geoWrite document [page 62, at most 61]"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "LONGER.CVT"));
}

TEST_F(ProsinTest, RefusalsLeaveNothingBehind) {
  WriteFile(dir / "A.TXT", "a\n");
  WriteFile(dir / "B.TXT", "b\n");
  WriteFile(dir / "OLD.CVT", "old");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"A.TXT", "OLD.CVT"}, "file exists OLD.CVT [/O replaces it]"},
      {{"NONE.TXT"}, "unable to open file NONE.TXT"},
      {{"A.TXT", "B.TXT", "-N:X"}, "-N names one file"},
      {{"A.TXT", "-N:"}, "no GEOS name for this name"},
      {{"A.TXT", "-N:ABCDEFGHIJKLMNOPQ"}, "name longer than 16 characters"},
  };
  for (const Case& c : cases) {
    RunResult r = Prosin(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE((r.out + r.err).find("FATAL: " + c.message), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "A.CVT")) << c.message;
  }
  EXPECT_EQ(ReadFile(dir / "OLD.CVT"), "old");
}

TEST_F(ProsinTest, OtherBytesAreCountedStandIns) {
  WriteFile(dir / "BIN.TXT", std::string("a\x01\x02z\n", 5));
  RunResult r = Prosin({"BIN.TXT"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("WARNING: 2 characters shown as ASCII stand-ins in BIN.TXT"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(PagesOf("BIN.CVT"), "[page]a??z\n");
}

TEST_F(ProsinTest, GermanLettersComeBackFromProsoutG) {
  WriteFile(dir / "G.TXT",
            "Gr\xC3\xBC\xC3\x9F"
            "e \xC3\x84rger \xC3\x96l \xC3\x9C \xC3\xA4 \xC3\xB6 \xC2\xA7 1\n");
  RunResult r = Prosin({"G.TXT", "/G"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  RunResult back = Prosout({"G.CVT", "/G", "/W", "/F"});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_NE(ReadFile(dir / "G.HTM")
                .find("Gr\xC3\xBC\xC3\x9F"
                      "e \xC3\x84rger \xC3\x96l \xC3\x9C \xC3\xA4 \xC3\xB6 \xC2\xA7 1"),
            std::string::npos);
  // Without /G the letters are stand-ins, counted.
  RunResult plain = Prosin({"G.TXT", "G2.CVT"});
  EXPECT_NE(plain.err.find("WARNING: 8 characters shown as ASCII stand-ins in G.TXT"),
            std::string::npos)
      << plain.err;
  EXPECT_EQ(PagesOf("G2.CVT"), "[page]Gruesse Aerger Oel Ue ae oe S 1\n");
}

TEST_F(ProsinTest, TextThatIsNoUtf8IsRefusedUnlessLatin1) {
  WriteFile(dir / "L.TXT", "ok\n\xE9t\xE9\n");
  RunResult r = Prosin({"L.TXT"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("FATAL: no UTF-8 text [line 2; /L reads Latin-1] in L.TXT"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "L.CVT"));
  RunResult latin = Prosin({"L.TXT", "/L"});
  ASSERT_EQ(latin.exitCode, 0) << latin.err;
  EXPECT_EQ(PagesOf("L.CVT"), "[page]ok\nete\n");
}

}  // namespace
}  // namespace geos::test
