// CATALOG end to end: a small collection built by the fixture builders (a
// GEOS disk with a picture, a photo scrap, an album, a document, a font, a
// file of hostile names and a damaged file; a plain 1581 disk in a
// subfolder; loose converted files), catalogued, and the pages checked by
// an HTML parser, by their bytes and in a real browser.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "tests/support/bitmap_builder.h"
#include "tests/support/cmd_builder.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gcr_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/lynx_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/pty.h"
#include "tests/support/runner.h"
#include "tests/support/sample_inputs.h"
#include "picture/png_reader.h"

namespace geos::test {
namespace {

namespace fs = std::filesystem;

// A hostile GEOS name, class and description: markup, an ampersand, quotes.
constexpr const char* kEvilName = "A<B>&\"C'";
constexpr const char* kEvilClass = "Evil <i>Class V1.0";
constexpr const char* kEvilText = "say <script>alert(1)</script> & go";

Bytes Scrap(uint8_t cards, uint16_t lines, uint8_t seed) {
  return BitmapBuilder(cards, lines).Encode(ScrapStream(cards, lines, seed)).Build();
}

struct Collection {
  std::string root;      // the folder catalogued
  std::string geosDisk;  // its GEOS disk
  int damagedTrack = 0, damagedSector = 0;
};

// The GEOS disk: every kind the suite converts, a hostile name and a file
// whose data block the drive could not read.
void WriteGeosDisk(Collection& c) {
  DiskBuilder disk;
  disk.Name("MY <DISK> & \"Q\"").Id("AB").Geos().ErrorBytes();
  CvtBuilder paint;
  paint.Name("Rings").CbmType(0x83).GeosType(7).Class("Paint Image V1.1");
  paint.Info(3, Bytes(63, 0xC3));  // an icon of stripes
  for (int k = 0; k < 3; ++k) paint.Chain(k, PaintBuilder().Encode(PaintStripBytes(k + 1)).Build());
  disk.AddConverted(paint.Build());
  CvtBuilder photo;
  photo.Seq().Name("Photo Scrap").CbmType(0x83).GeosType(3).Class("Photo Scrap V1.1");
  disk.AddConverted(photo.Chain(0, Scrap(6, 24, 3)).Build());
  CvtBuilder album;
  album.Name("Photo Album").CbmType(0x83).GeosType(3).Class("photo album V1.0");
  disk.AddConverted(album.Chain(0, Scrap(4, 16, 1)).Chain(1, Scrap(5, 24, 2)).Build());
  CvtBuilder letter = WriteImageFile("2.0").Name("Letter").CbmType(0x83).GeosType(7);
  letter.Chain(0, PageBuilder()
                      .Font(0, 12)
                      .Text("Dear collector, a picture follows.")
                      .Paragraph()
                      .Picture(4, 16, 64)
                      .Paragraph()
                      .Build());
  letter.Chain(64, Scrap(4, 16, 5));
  disk.AddConverted(letter.Build());
  disk.AddConverted(SampleFont({8, 12}).Cvt().Name("Big Font").CbmType(0x83).Build());
  CvtBuilder evil;
  evil.Seq().Name(kEvilName).CbmType(0x83).GeosType(3).Class(kEvilClass).InfoText(kEvilText);
  disk.AddConverted(evil.Chain(0, Pattern(300)).Build());
  CvtBuilder broken;
  broken.Seq().Name("Broken").CbmType(0x83).GeosType(3).Class("Photo Scrap V1.1");
  Slot slot = disk.AddConverted(broken.Chain(0, Scrap(4, 8, 9)).Build());
  c.damagedTrack = disk.Entry(slot)[dir::kFirstTrack];
  c.damagedSector = disk.Entry(slot)[dir::kFirstSector];
  disk.ErrorByte({static_cast<uint8_t>(c.damagedTrack), static_cast<uint8_t>(c.damagedSector)}, 5);
  disk.AddPlain("README", 0x82, BytesOf("\x01\x08HELLO"));
  c.geosDisk = disk.Write(c.root + "/geos.d64");
}

Collection MakeCollection(const std::string& root) {
  Collection c{root};
  fs::create_directories(root + "/sub/loose");
  WriteGeosDisk(c);
  DiskBuilder plain(Drive::k1581);
  plain.Name("PLAIN DISK").Id("PD");
  plain.AddPlain("GAME", 0x82, Pattern(600));
  plain.Write(root + "/sub/PLAIN.D81");
  CvtBuilder loose;
  loose.Seq().Name("Loose Scrap").CbmType(0x83).GeosType(3).Class("Photo Scrap V1.1");
  loose.Chain(0, Scrap(3, 8, 7)).Write(root + "/sub/loose/scrap.cvt");
  WriteFile(root + "/sub/loose/notes.txt", "not a GEOS file\n");
  return c;
}

std::string CheckScript() { return CATALOG_CHECK_SCRIPT; }

// The parser's verdict on the folder: "" when every page and link is sound.
std::string CheckFolder(const std::string& folder) {
  RunResult r = RunProgram("/usr/bin/python3", {CheckScript(), folder});
  return r.exitCode == 0 ? "" : r.out + r.err;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Width and height from a PNG's IHDR.
std::pair<int, int> PngSize(const std::string& path) {
  std::string png = ReadFile(path);
  if (png.size() < 24) return {0, 0};
  auto word = [&](std::size_t at) {
    return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
           (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
  };
  return {word(16), word(20)};
}

std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(e.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override { collection = MakeCollection(dir / "coll"); }
  RunResult Catalog(std::vector<std::string> args) {
    return RunTool("catalog", args, {.cwd = dir.path()});
  }
  TempDir dir;
  Collection collection;
};

TEST_F(CatalogTest, EveryPageLinkAndPictureOfACollectionIsSound) {
  RunResult r = Catalog({"coll", "-O:out", "/Q"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Catalogue <out/index.html>: 3 volumes, 10 files\n");
  EXPECT_EQ(CheckFolder(dir / "out"), "");
  const std::string index = ReadFile(dir / "out/index.html");
  // Sorted by path; the disk's name and ID, kind, blocks free and count.
  const std::size_t geos = index.find(">coll/geos.d64<"), loose = index.find(">coll/sub/loose/<"),
                    plain = index.find(">coll/sub/PLAIN.D81<");
  ASSERT_NE(geos, std::string::npos) << index;
  ASSERT_NE(loose, std::string::npos);
  ASSERT_NE(plain, std::string::npos);
  EXPECT_LT(geos, plain);
  EXPECT_LT(plain, loose) << "in byte order";
  EXPECT_TRUE(Has(index, "<span class=\"kind\">D64, GEOS</span>"));
  EXPECT_TRUE(Has(index, "<span class=\"kind\">D81, plain</span>"));
  EXPECT_TRUE(Has(index, "&quot;plain disk&quot;, pd")) << "a plain disk's name is PETSCII";
  EXPECT_TRUE(Has(index, "<span class=\"count\">8 files</span>"));
  EXPECT_FALSE(Has(ReadFile(dir / "out/names.js"), "notes")) << "a text file is no GEOS file";
  // The disk page: the directory in the order of the disk, as YANK /L.
  const std::string page = ReadFile(dir / "out/d0001.html");
  std::size_t at = 0;
  for (const char* name : {">Rings<", ">Photo Scrap<", ">Photo Album<", ">Letter<", ">Big Font<",
                           ">Broken<", ">README<"}) {
    std::size_t found = page.find(name, at);
    EXPECT_NE(found, std::string::npos) << name;
    at = found == std::string::npos ? at : found;
  }
  EXPECT_TRUE(Has(page, "<td>Paint Image V1.1</td>"));
  EXPECT_TRUE(Has(page, "<td>VLIR</td><td>DOC</td>"));
  // Each GEOS file's icon: 24 x 21, drawn large without blurring.
  for (int f = 1; f <= 6; ++f) {
    const std::string icon = dir / ("out/d0001/f00" + std::to_string(f) + ".icon.png");
    EXPECT_EQ(PngSize(icon), std::make_pair(24, 21)) << icon;
  }
  EXPECT_TRUE(Has(ReadFile(dir / "out/style.css"), "image-rendering: pixelated"));
  // The conversions: a painting of three strips, the scrap, the album's
  // pages, the document's page with its picture, the font's specimen and
  // one BDF file a size.
  EXPECT_EQ(PngSize(dir / "out/d0001/f001.png"), std::make_pair(640, 48));
  EXPECT_EQ(PngSize(dir / "out/d0001/f002.png"), std::make_pair(48, 24));
  EXPECT_EQ(PngSize(dir / "out/d0001/f003.p00.png"), std::make_pair(32, 16));
  EXPECT_EQ(PngSize(dir / "out/d0001/f003.p01.png"), std::make_pair(40, 24));
  EXPECT_TRUE(Has(page, "src=\"d0001/f001.png\"")) << "the thumbnail";
  const std::string document = ReadFile(dir / "out/d0001/f004.doc.html");
  EXPECT_TRUE(Has(document, "Dear collector, a picture follows."));
  EXPECT_TRUE(Has(document, "<img class=\"picture\""));
  EXPECT_TRUE(Has(ReadFile(dir / "out/d0001/f004.html"), "href=\"f004.doc.html\""));
  EXPECT_TRUE(Has(page, "href=\"d0001/f004.doc.html\">read the text</a>"));
  EXPECT_GT(PngSize(dir / "out/d0001/f005.png").first, 0);
  EXPECT_TRUE(Has(ReadFile(dir / "out/d0001/f005.08.bdf"), "STARTFONT"));
  EXPECT_TRUE(Has(ReadFile(dir / "out/d0001/f005.12.bdf"), "STARTFONT"));
  // The loose scrap and its page.
  EXPECT_EQ(PngSize(dir / "out/d0003/f001.png"), std::make_pair(24, 8));
}

TEST_F(CatalogTest, ConvertedFilesToDownloadAreThoseYankWrites) {
  ASSERT_EQ(Catalog({"coll/geos.d64", "-O:out", "/Q"}).exitCode, 0);
  fs::create_directories(dir / "yanked");
  RunResult yank = RunTool("yank", {collection.geosDisk, "*"}, {.cwd = dir / "yanked"});
  ASSERT_EQ(yank.exitCode, 0) << yank.err;
  struct Case {
    const char* download;
    const char* yanked;
  } cases[] = {
      {"d0001/f001/RINGS.CVT", "RINGS.CVT"},
      {"d0001/f004/LETTER.CVT", "LETTER.CVT"},
      {"d0001/f005/BIG_FONT.CVT", "BIG_FONT.CVT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBytes(dir / ("out/" + std::string(c.download))),
              ReadBytes(dir / ("yanked/" + std::string(c.yanked))))
        << c.download;
  }
  EXPECT_TRUE(Has(ReadFile(dir / "out/d0001.html"), "href=\"d0001/f001/RINGS.CVT\" download"));
}

// The conversions run side by side, but the catalogue does not depend on
// which ends first: two runs give the same files, byte for byte.
TEST_F(CatalogTest, TwoRunsGiveTheSameCatalogue) {
  ASSERT_EQ(Catalog({"coll", "-O:one", "/Q"}).exitCode, 0);
  ASSERT_EQ(Catalog({"coll", "-O:two", "/Q"}).exitCode, 0);
  const std::vector<std::string> files = FilesUnder(dir / "one");
  ASSERT_EQ(FilesUnder(dir / "two"), files);
  for (const std::string& name : files) {
    if (fs::is_directory(dir / ("one/" + name))) continue;
    EXPECT_EQ(ReadBytes(dir / ("one/" + name)), ReadBytes(dir / ("two/" + name))) << name;
  }
}

TEST_F(CatalogTest, HostileNamesAreEscapedEverywhere) {
  ASSERT_EQ(Catalog({"coll", "-O:out", "/Q"}).exitCode, 0);
  for (const std::string& name : FilesUnder(dir / "out")) {
    if (name.find(".html") == std::string::npos && name != "names.js") continue;
    const std::string text = ReadFile(dir / ("out/" + name));
    EXPECT_FALSE(Has(text, "<script>alert")) << name;
    EXPECT_FALSE(Has(text, "<DISK>")) << name;
    EXPECT_FALSE(Has(text, "A<B>")) << name;
    EXPECT_FALSE(Has(text, "<i>Class")) << name;
  }
  const std::string page = ReadFile(dir / "out/d0001.html");
  EXPECT_TRUE(Has(page, "A&lt;B&gt;&amp;&quot;C&#39;"));
  EXPECT_TRUE(Has(page, "Evil &lt;i&gt;Class V1.0"));
  EXPECT_TRUE(Has(page, "say &lt;script&gt;alert(1)&lt;/script&gt; &amp; go"));
  EXPECT_TRUE(
      Has(ReadFile(dir / "out/index.html"), "&quot;MY &lt;DISK&gt; &amp; &quot;Q&quot;&quot;, AB"));
  EXPECT_TRUE(Has(ReadFile(dir / "out/names.js"), "A\\u003CB\\u003E\\u0026\\u0022C\\u0027"));
}

TEST_F(CatalogTest, ADamagedFileIsListedWithTheSuitesMessageAndReportedOnce) {
  RunResult r = Catalog({"coll/geos.d64", "-O:out", "/Q"});
  ASSERT_EQ(r.exitCode, 0);
  const std::string message = "bad block " + std::to_string(collection.damagedTrack) + " " +
                              std::to_string(collection.damagedSector) + " [5]";
  EXPECT_EQ(r.err, "ERROR: coll/geos.d64: \"Broken\": " + message + "\n");
  const std::string page = ReadFile(dir / "out/d0001.html");
  EXPECT_TRUE(Has(page, "<tr class=\"damaged\">")) << page;
  EXPECT_TRUE(Has(page, "<li>ERROR: " + message + "</li>"));
  EXPECT_TRUE(Has(ReadFile(dir / "out/d0001/f007.html"), message)) << "and on its own page";
}

TEST_F(CatalogTest, ASecondRunReplacesTheCatalogueWhole) {
  ASSERT_EQ(Catalog({"coll", "-O:out", "/Q"}).exitCode, 0);
  WriteFile(dir / "out/leftover.txt", "from before");
  ASSERT_TRUE(fs::exists(dir / "out/d0003.html"));
  RunResult again = Catalog({"coll/sub/PLAIN.D81", "-O:out/", "/Q"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(FilesUnder(dir / "out"), (std::vector<std::string>{"d0001", "d0001.html", "index.html",
                                                               "names.js", "style.css"}));
  EXPECT_TRUE(Has(ReadFile(dir / "out/index.html"), "coll/sub/PLAIN.D81"));
  // Nothing was left beside it: no temporary folder, no old catalogue.
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"coll", "out"}));
  EXPECT_EQ(CheckFolder(dir / "out"), "");
}

// A write that fails (a full disk) ends the run as an internal failure and
// leaves the old catalogue as it was, with nothing beside it.
TEST_F(CatalogTest, AFailedWriteLeavesTheOldCatalogue) {
  ASSERT_EQ(Catalog({"coll/sub/PLAIN.D81", "-O:out", "/Q"}).exitCode, 0);
  const std::vector<std::string> before = FilesUnder(dir / "out");
  const std::string index = ReadFile(dir / "out/index.html");
  RunResult r =
      RunTool("catalog", {"coll", "-O:out", "/Q"}, {.cwd = dir.path(), .fileSizeLimit = 2000});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err.rfind("FATAL: unable to write ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(" [File too large]\n"), std::string::npos) << r.err;
  EXPECT_EQ(FilesUnder(dir / "out"), before);
  EXPECT_EQ(ReadFile(dir / "out/index.html"), index);
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"coll", "out"}));
}

TEST_F(CatalogTest, AFolderThatHoldsNoCatalogueIsNeverReplaced) {
  fs::create_directories(dir / "mine");
  WriteFile(dir / "mine/letter.txt", "mine");
  RunResult r = Catalog({"coll", "-O:mine", "/Q"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: no catalogue folder mine\nCATALOG [/?] source... [options]\n");
  EXPECT_EQ(ReadFile(dir / "mine/letter.txt"), "mine");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"coll", "mine"}));
}

TEST_F(CatalogTest, TheCatalogueInsideTheCollectionIsNotCatalogued) {
  ASSERT_EQ(RunTool("catalog", {".", "/Q"}, {.cwd = dir / "coll"}).exitCode, 0);
  RunResult again = RunTool("catalog", {".", "/Q"}, {.cwd = dir / "coll"});
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, "Catalogue <catalog/index.html>: 3 volumes, 10 files\n")
      << "the downloads of the first catalogue are no part of the collection";
}

TEST_F(CatalogTest, TheProgressLineShowsOnATerminalOnly) {
  // On a terminal: redrawn in place on standard error, and gone at the end.
  {
    PtySession s(ToolPath("catalog"), {"coll", "-O:out"},
                 {.cwd = dir.path(), .stdoutPath = dir / "report.txt", .stdinFromNull = true});
    EXPECT_EQ(s.Wait(), 0);
    const std::string screen = s.Screen();
    // (The session's screen leaves out carriage returns.)
    EXPECT_TRUE(Has(screen, "CATALOG: 10 files found  coll/sub/loose/\x1b[K")) << screen;
    EXPECT_TRUE(Has(screen, "CATALOG: 3 of 8 files  coll/geos.d64\x1b[K")) << screen;
    EXPECT_TRUE(Has(screen, "CATALOG: 8 of 8 files  coll/sub/loose/\x1b[K\x1b[KERROR: "))
        << "the line is removed before the report";
    EXPECT_EQ(ReadFile(dir / "report.txt"), "Catalogue <out/index.html>: 3 volumes, 10 files\n");
  }
  // /Q: nothing of it, on the terminal too.
  {
    PtySession s(ToolPath("catalog"), {"coll", "-O:out", "/Q"},
                 {.cwd = dir.path(), .stdoutPath = dir / "report.txt", .stdinFromNull = true});
    EXPECT_EQ(s.Wait(), 0);
    EXPECT_FALSE(Has(s.Screen(), "CATALOG:")) << s.Screen();
  }
  // Into a pipe or a log: nothing of it either.
  RunResult piped =
      RunTool("catalog", {"coll", "-O:out"}, {.cwd = dir.path(), .stderrToStdout = true});
  EXPECT_EQ(piped.exitCode, 0);
  EXPECT_FALSE(Has(piped.out, "CATALOG:"));
  EXPECT_FALSE(Has(piped.out, "\r"));
}

// A collection that takes the run a while: many copies of the GEOS disk.
void AddCopies(const Collection& c, int copies) {
  fs::create_directories(c.root + "/many");
  for (int i = 0; i < copies; ++i) {
    fs::copy_file(c.geosDisk, c.root + "/many/disk" + std::to_string(i) + ".d64");
  }
}

// The run's hidden folder beside the catalogue, "" when there is none.
std::string StagingIn(const std::string& dir, const std::string& prefix) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name != ".out.EARLIER") return e.path().string();
  }
  return "";
}

// Waits until the run has its hidden folder (the survey of the collection
// begins) or, when asked, a worker's outcome in it (the conversions run),
// then stops the run there (SIGSTOP, so that the signal the test sends next
// comes while the run is at that point); "" when the run ended first.
std::string StopWhenBuilding(pid_t pid, const std::string& dir, bool converting) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    std::string staging = StagingIn(dir, ".out.");
    // The workers' folder with an outcome in it: the workers are running.
    std::error_code none;
    if (!staging.empty() && (!converting || (fs::is_directory(staging + "/.work", none) &&
                                             !fs::is_empty(staging + "/.work", none)))) {
      ::kill(pid, SIGSTOP);
      if (fs::exists(staging)) return staging;
      ::kill(pid, SIGCONT);
    }
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return "";
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return "";
}

// Everything under a folder with its bytes, to tell it is untouched.
std::vector<std::string> Contents(const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& name : FilesUnder(folder)) {
    out.push_back(name + (fs::is_directory(folder + "/" + name)
                              ? "/"
                              : " " + std::to_string(ReadFile(folder + "/" + name).size())));
  }
  return out;
}

// Ctrl-C, kill or a hang-up while the catalogue is being built (surveying
// the collection, or with its conversions running in the workers) removes
// the run's hidden folder and nothing else: the old catalogue stays as it
// was, or there is none, and the run ends by the signal.
TEST_F(CatalogTest, AStopSignalLeavesNothingButTheOldCatalogue) {
  AddCopies(collection, 300);
  struct Case {
    int sig;
    bool converting;
    bool oldCatalogue;
  };
  const Case cases[] = {
      {SIGINT, false, false}, {SIGTERM, true, true}, {SIGHUP, true, false}, {SIGTERM, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sig) + (c.converting ? " converting" : " surveying") +
                 (c.oldCatalogue ? ", old catalogue" : ""));
    TempDir run;
    std::vector<std::string> old;
    if (c.oldCatalogue) {
      ASSERT_EQ(RunTool("catalog", {collection.geosDisk, "-O:" + run / "out", "/Q"}).exitCode, 0);
      old = Contents(run / "out");
    }
    // A hidden folder an earlier run left (a kill -9): not this run's.
    fs::create_directories(run / ".out.EARLIER");
    WriteFile(run / ".out.EARLIER/index.html", "earlier");
    const std::string tool = ToolPath("catalog");
    const std::string out = "-O:" + run / "out";
    const char* argv[] = {tool.c_str(), collection.root.c_str(), out.c_str(), "/Q", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string log = run / "log.txt";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &actions, nullptr, const_cast<char**>(argv), environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    const std::string staging = StopWhenBuilding(pid, run.path(), c.converting);
    ASSERT_NE(staging, "") << "the run ended before the signal: " << ReadFile(log);
    ::kill(pid, c.sig);
    ::kill(pid, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    std::vector<std::string> left = run.Files();
    std::erase(left, "log.txt");
    std::vector<std::string> expected{".out.EARLIER"};
    if (c.oldCatalogue) expected.push_back("out");
    EXPECT_EQ(left, expected);
    EXPECT_EQ(ReadFile(run / ".out.EARLIER/index.html"), "earlier");
    if (c.oldCatalogue) {
      EXPECT_EQ(Contents(run / "out"), old);
    }
  }
}

// Ctrl-C on the terminal, the progress line showing: the same.
TEST_F(CatalogTest, CtrlCLeavesNoHiddenFolder) {
  AddCopies(collection, 300);
  PtySession s(ToolPath("catalog"), {"coll", "-O:out"},
               {.cwd = dir.path(), .stdoutPath = dir / "report.txt", .stdinFromNull = true});
  ASSERT_TRUE(s.WaitFor(" of 2108 files ", 30000)) << s.Screen();
  s.Signal(SIGSTOP);
  ASSERT_NE(StagingIn(dir.path(), ".out."), "") << "the run ended before Ctrl-C";
  s.Send("\x03");
  s.Signal(SIGCONT);
  EXPECT_EQ(s.Wait(30000), 128 + SIGINT) << s.Screen();
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"coll", "report.txt"}));
  EXPECT_EQ(ReadFile(dir / "report.txt"), "");
}

// The filter in a real browser: headless Chromium, driven through its
// DevTools protocol (catalog_browser.py), types into the box key by key, and
// the list the browser lays out narrows to the volumes that hold the text.
TEST_F(CatalogTest, TheFilterNarrowsTheListInABrowser) {
  const char* chromium = "/usr/bin/chromium";
  struct stat st;
  if (stat(chromium, &st) != 0) GTEST_SKIP() << "no chromium";
  ASSERT_EQ(Catalog({"coll", "-O:out", "/Q"}).exitCode, 0);
  const std::string shots = CATALOG_TEST_OUTPUT;
  fs::create_directories(shots);
  struct Case {
    std::string typed;
    std::string shown;  // the volumes in the order of the list: shown or not
    std::string count;
    std::string shot;
  } cases[] = {
      {"", "\"coll/geos.d64\": true, \"coll/sub/PLAIN.D81\": true, \"coll/sub/loose/\": true", "",
       "all.png"},
      // A file's name, a disk's name in another letter case, a class, two
      // words that must both be there, and nothing.
      {"big font",
       "\"coll/geos.d64\": true, \"coll/sub/PLAIN.D81\": false, \"coll/sub/loose/\": false",
       "1 of 3", "filter.png"},
      {"PLAIN",
       "\"coll/geos.d64\": false, \"coll/sub/PLAIN.D81\": true, \"coll/sub/loose/\": false",
       "1 of 3", "plain.png"},
      {"photo scrap v1.1",
       "\"coll/geos.d64\": true, \"coll/sub/PLAIN.D81\": false, \"coll/sub/loose/\": true",
       "2 of 3", "class.png"},
      {"rings loose",
       "\"coll/geos.d64\": false, \"coll/sub/PLAIN.D81\": false, \"coll/sub/loose/\": false",
       "0 of 3", "none.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string shot = shots + "/" + c.shot;
    fs::remove(shot);
    RunResult r = RunProgram(
        "/usr/bin/python3",
        {CATALOG_BROWSER_SCRIPT, chromium, dir / "profile", dir / "out/index.html", c.typed, shot},
        {.timeoutSeconds = 120});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "{\"box\": true, \"count\": \"" + c.count + "\", \"shown\": {" + c.shown +
                         "}, \"typed\": \"" + c.typed + "\"}\n");
    PictureRead read = ReadPng(ReadBytes(shot));
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.picture.width, 800) << "a screenshot in " << shots;
  }
  // Without JavaScript the page is the whole list, and no box.
  RunResult plain = RunProgram("/usr/bin/python3",
                               {CATALOG_BROWSER_SCRIPT, chromium, dir / "profile",
                                dir / "out/index.html", "", shots + "/nojs.png", "--no-script"},
                               {.timeoutSeconds = 120});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.out, "{\"box\": false, \"count\": \"\", \"shown\": {" + cases[0].shown +
                           "}, \"typed\": \"\"}\n");
}

// Every kind the front door reads, in a folder of upper- and lower-case
// names: a gzipped image, a G64 file, a zip of an image and a converted
// file, a Lynx archive, a PC64 file; each becomes its volume.
TEST(CatalogContainers, EveryKindOfTheFrontDoorIsAVolume) {
  TempDir dir;
  fs::create_directories(dir / "c");
  DiskBuilder disk;
  disk.Name("INNER").Id("IN").Geos();
  CvtBuilder photo;
  photo.Seq().Name("Photo").CbmType(0x83).GeosType(3).Class("Photo Scrap V1.1");
  photo.Chain(0, Scrap(2, 8, 4));
  disk.AddConverted(photo.Build());
  const Bytes image = disk.Build();
  WriteBytes(dir / "c/packed.D64.GZ", GzipMember(image));
  WriteBytes(dir / "c/round.g64", GcrBuilder::G64(image).Build());
  WriteBytes(dir / "c/Bundle.Zip", ZipFile({{"in.d64", image}, {"loose.cvt", photo.Build()}}));
  LynxBuilder lynx;
  lynx.Add({.name = "LYNXED", .type = 'U', .data = photo.Name("Lynxed").Build()});
  WriteBytes(dir / "c/files.LNX", lynx.Build());
  WriteBytes(dir / "c/wrapped.u00", Pc64File("WRAPPED", photo.Name("Wrapped").Build()));
  RunResult r = RunTool("catalog", {"c", "/Q"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(CheckFolder(dir / "catalog"), "");
  const std::string index = ReadFile(dir / "catalog/index.html");
  struct Case {
    std::string path;
    std::string kind;
  } cases[] = {
      {"c/", "folder"},             // the PC64 file's converted file
      {"c/Bundle.Zip", "archive"},  // the zip's converted file
      {"c/Bundle.Zip/in.d64", "D64, GEOS"},
      {"c/files.LNX", "Lynx"},
      {"c/packed.D64.GZ", "D64, GEOS"},
      {"c/round.g64", "G64, GEOS"},
  };
  std::size_t at = 0;
  for (const Case& c : cases) {
    const std::size_t found =
        index.find(">" + c.path + "</a><span class=\"kind\">" + c.kind + "<", at);
    EXPECT_NE(found, std::string::npos) << c.path << " in order\n" << index;
    if (found != std::string::npos) at = found;
  }
  // Each volume's photo scrap converted, wherever it came from.
  for (const char* picture : {"d0001/f001.png", "d0002/f001.png", "d0003/f001.png",
                              "d0004/f001.png", "d0005/f001.png", "d0006/f001.png"}) {
    EXPECT_EQ(PngSize(dir / ("catalog/" + std::string(picture))), std::make_pair(16, 8)) << picture;
  }
}

// A plain file of a Lynx archive or a PC64 file is listed under its
// PETSCII name, as on a plain disk; a GEOS file in one keeps its GEOS name.
TEST(CatalogContainers, PlainMembersAreListedByTheirPetsciiNames) {
  TempDir dir;
  fs::create_directories(dir / "c");
  const std::string blade("\x42\xCC\xC1\xC4\xC5", 5);  // "bLADE"; in GEOS ASCII "Blade"
  CvtBuilder photo;
  photo.Seq().Name("Blade").CbmType(0x83).GeosType(3).Class("Photo Scrap V1.1");
  photo.Chain(0, Scrap(2, 8, 4));
  LynxBuilder lynx;
  lynx.Add({.name = blade, .type = 'P', .data = Pattern(300)});
  lynx.Add({.name = blade, .type = 'U', .data = photo.Build()});
  WriteBytes(dir / "c/blade.lnx", lynx.Build());
  WriteBytes(dir / "c/blade.p00", Pc64File(blade, Pattern(500)));
  DiskBuilder disk;
  disk.Name("PLAIN");
  disk.AddPlain(blade, 0x82, Pattern(300));
  disk.Write(dir / "c/plain.d64");
  RunResult r = RunTool("catalog", {"c", "/Q"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CheckFolder(dir / "catalog"), "");
  std::vector<std::string> plain, geos;
  for (const auto& page : fs::directory_iterator(dir / "catalog")) {
    if (page.path().extension() != ".html" || page.path().filename() == "index.html") continue;
    const std::string text = ReadFile(page.path());
    const std::string volume = page.path().filename().string();
    if (Has(text, ">bLADE</td><td>PRG</td>")) plain.push_back(volume);
    if (Has(text, ">Blade</td><td>PRG</td>")) plain.push_back(volume + " in GEOS ASCII");
    if (Has(text, ">Blade<")) geos.push_back(volume);
  }
  std::sort(plain.begin(), plain.end());
  // The folder's PC64 file, the Lynx archive and the disk.
  EXPECT_EQ(plain, (std::vector<std::string>{"d0001.html", "d0002.html", "d0003.html"}));
  EXPECT_EQ(geos.size(), 1u);
}

// A CMD FD disk: each partition the suite reads is a volume of its own, a
// partition of no type it reads keeps its entry with the suite's message;
// a DNP file is one native disk, its subdirectories listed as such.
TEST(CatalogContainers, EachPartitionOfACmdImageIsAVolume) {
  TempDir dir;
  fs::create_directories(dir / "c");
  DiskBuilder geos;
  geos.Name("GEOS PART").Id("GP").Geos();
  CvtBuilder photo;
  photo.Seq().Name("Photo").CbmType(0x83).GeosType(3).Class("Photo Scrap V1.1");
  geos.AddConverted(photo.Chain(0, Scrap(2, 8, 4)).Build());
  DiskBuilder plain(Drive::k1581);
  plain.Name("PLAIN PART").Id("PP");
  plain.AddPlain("GAME", 0x82, Pattern(600));
  CmdBuilder d2m(CmdFd::kD2M);
  d2m.Add({.type = 2, .name = "GEOS", .contents = geos.Build()});
  d2m.Add({.type = 4, .name = "PLAIN", .contents = plain.Build()});
  d2m.Add({.type = 7, .name = "ODD", .contents = Pattern(512)});
  d2m.Write(dir / "c/fd.d2m");
  NativeBuilder native(512, "NATIVE", "CM");
  native.AddPlain(native.Root(), "README", 0x81, Pattern(100));
  NativeDir games = native.AddDirectory(native.Root(), "GAMES");
  native.AddPlain(games, "CHESS", 0x82, Pattern(700));
  native.Write(dir / "c/hd.dnp");
  RunResult r = RunTool("catalog", {"c", "/Q"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CheckFolder(dir / "catalog"), "");
  const std::string index = ReadFile(dir / "catalog/index.html");
  for (const char* entry : {">c/fd.d2m/1</a><span class=\"kind\">D2M 1541, GEOS<",
                            ">c/fd.d2m/2</a><span class=\"kind\">D2M 1581, plain<",
                            ">c/fd.d2m/3</a><span class=\"kind\">D2M type 7<",
                            ">c/hd.dnp</a><span class=\"kind\">DNP, plain<"}) {
    EXPECT_TRUE(Has(index, entry)) << entry << "\n" << index;
  }
  EXPECT_TRUE(Has(index, "&quot;GEOS PART&quot;, GP"));
  EXPECT_NE(r.err.find("ERROR: c/fd.d2m/3: "), std::string::npos) << r.err;
  EXPECT_EQ(PngSize(dir / "catalog/d0001/f001.png"), std::make_pair(16, 8));
  const std::string dnp = ReadFile(dir / "catalog/d0004.html");
  EXPECT_TRUE(Has(dnp, ">games</td><td>DIR</td>")) << dnp;
  // Its subdirectory, a volume of its own after it.
  EXPECT_TRUE(Has(index, ">c/hd.dnp/games</a><span class=\"kind\">DNP, plain<")) << index;
  EXPECT_TRUE(Has(ReadFile(dir / "catalog/d0005.html"), ">chess</td><td>PRG</td>"));
}

}  // namespace
}  // namespace geos::test
