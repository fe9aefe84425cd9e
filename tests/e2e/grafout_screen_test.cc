// GRAFOUT on its graphics screen as a user sees it: each test starts an X
// server of its own (Xvfb, on a display number the server picks itself),
// runs the built grafout in its SDL window, reads the window back with
// ImageMagick's import, decodes the status line with the PC font's glyphs and
// types keys with xdotool. PCX files are read back by Python's PIL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/pc_glyphs.h"
#include "tests/support/pcx_check.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

using namespace std::chrono_literals;

// ---- the X server ---------------------------------------------------------------

class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& size = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The server goes with the test, however the test ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      dup2(fds[1], 3);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", size.c_str(), "-nolisten",
            "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() { Stop(SIGTERM); }
  // Ends the server at once, as a crash of the X server would.
  void Kill() { Stop(SIGKILL); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }  // empty when it did not start

 private:
  void Stop(int sig) {
    if (pid_ <= 0) return;
    kill(pid_, sig);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string name_;
};

// The environment of a program on that display. SDL is held to its X11
// driver: a Wayland session or an SDL_VIDEODRIVER of the developer's own
// environment would otherwise open the window somewhere else.
std::vector<std::pair<std::string, std::string>> OnDisplay(const std::string& name) {
  return {{"DISPLAY", name}, {"SDL_VIDEODRIVER", "x11"}};
}

// ---- screenshots ------------------------------------------------------------------

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) {
  return o << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// A colour of the Commodore 64 record as the screen shows it: 6 bits per
// component (the record's value divided by 4), widened to 8 bits again.
Rgb ShownColour(int c) {
  const auto& v = C64Colours().at(c);
  auto level = [](uint8_t x) { return static_cast<uint8_t>(((x / 4) << 2) | ((x / 4) >> 4)); };
  return {level(v[0]), level(v[1]), level(v[2])};
}

struct Shot {
  int width = 0, height = 0;
  std::string rgb;
  int Scale() const { return width / 640; }
  // A pixel of the 640 x 480 screen, whatever the window's scale.
  Rgb At(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(y) * Scale() * width + x * Scale()) * 3;
    return {static_cast<uint8_t>(rgb[i]), static_cast<uint8_t>(rgb[i + 1]),
            static_cast<uint8_t>(rgb[i + 2])};
  }
  // The status line read back cell by cell against the PC font's glyphs
  // as the tests write them.
  std::string Status() const {
    if (width < 640) return "?";
    std::string text;
    for (int cell = 0; cell < 80; ++cell) {
      std::array<uint8_t, 8> bits{};
      for (int line = 0; line < 8; ++line)
        for (int col = 0; col < 8; ++col)
          if (!(At(cell * 8 + col, 472 + line) == Rgb{0, 0, 0})) bits[line] |= 0x80 >> col;
      text += CharacterOfCell(bits);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

std::optional<Shot> ReadPpm(const std::string& path) {
  std::string data = ReadFile(path);
  std::istringstream in(data);
  std::string magic;
  int width, height, maxValue;
  if (!(in >> magic >> width >> height >> maxValue) || magic != "P6" || maxValue != 255) return {};
  in.get();
  Shot shot{width, height, data.substr(static_cast<std::size_t>(in.tellg()))};
  if (shot.rgb.size() < static_cast<std::size_t>(width) * height * 3) return {};
  return shot;
}

// ---- the test: grafout running in the window -----------------------------------------

class GrafoutScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    // Installed but not started is a fault of the run, not a reason to skip.
    ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
  }
  void TearDown() override {
    if (runner_.joinable()) runner_.join();
  }

  RunOptions X() const { return {.env = OnDisplay(display_.name()), .timeoutSeconds = 20}; }
  RunResult Xdo(const std::vector<std::string>& args) {
    return RunProgram("/usr/bin/xdotool", args, X());
  }

  // Starts grafout in the background; Finish() waits for its end.
  void Start(const std::vector<std::string>& args) {
    runner_ = std::thread([this, args] {
      result_ =
          RunTool("grafout", args,
                  {.cwd = dir.path(), .env = OnDisplay(display_.name()), .timeoutSeconds = 45});
    });
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (window_.empty() && std::chrono::steady_clock::now() < deadline) {
      RunResult r = Xdo({"search", "--onlyvisible", "--name", "GRAFOUT$"});
      std::istringstream ids(r.out);
      ids >> window_;
      if (window_.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(window_.empty()) << "no GRAFOUT window";
    Xdo({"mousemove", "--window", window_, "100", "100"});
    Xdo({"windowfocus", "--sync", window_});
  }
  RunResult Finish() {
    runner_.join();
    return result_;
  }

  std::optional<Shot> TakeShot() {
    std::string path = checks / "shot.ppm";
    RunResult r = RunProgram(
        "/usr/bin/import",
        {"-display", display_.name(), "-window", window_, "-depth", "8", "ppm:" + path}, X());
    if (r.exitCode != 0) return {};
    return ReadPpm(path);
  }
  // Waits until the status line shows the text, and returns the screen then.
  Shot WaitForStatus(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    std::string seen;
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::optional<Shot> shot = TakeShot()) {
        seen = shot->Status();
        if (seen == text) return *shot;
      }
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "status line never showed \"" << text << "\"; last seen \"" << seen << "\"";
    return {};
  }
  void Key(const std::string& keysym) {
    RunResult r = Xdo({"key", "--clearmodifiers", keysym});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  // PIL's view of a PCX file against the colour numbers of every pixel.
  std::string PilCheck(const std::string& name, int width, int height,
                       const std::vector<uint8_t>& colours) {
    return test::PilCheck(dir / name, width, height, colours);
  }

  // PAINT.CVT, a one-strip painting named MONA, and ALBUM.CVT, an album
  // named HOLIDAY of two small pictures (chains 0 and 3).
  void WritePaintingAndAlbum() {
    CvtBuilder()
        .Class("Paint Image V1.1")
        .Name("MONA")
        .Chain(0, PaintBuilder().Encode(PaintStripBytes(3)).Build())
        .Write(dir / "PAINT.CVT");
    CvtBuilder()
        .Class("photo album V1.0")
        .Name("HOLIDAY")
        .Chain(0, BitmapBuilder(2, 8).Encode(ScrapStream(2, 8)).Build())
        .Chain(3, BitmapBuilder(2, 8).Encode(ScrapStream(2, 8, 4)).Build())
        .Write(dir / "ALBUM.CVT");
  }

  VirtualDisplay display_;
  TempDir dir;
  TempDir checks;
  std::thread runner_;
  RunResult result_;
  std::string window_;
};

// A photo scrap of 2 cards x 16 lines (36 bytes with the colours) whose
// literal run of 36 bytes (code 0xA4 at offset 3) is damaged to a zero run;
// the 36 bytes behind it, all 1, then read as 18 repeats of one byte.
Bytes DamagedScrap() { return BitmapBuilder(2, 16).Raw({128}).Raw(Bytes(36, 1)).Build(); }

CvtBuilder Scrap(const Bytes& chain) {
  return CvtBuilder().Seq().Class("Photo Scrap V1.0").Name("MY PHOTO").Chain(0, chain);
}

const char kError[] = "CORRECT: ind[0] at 3 in $00  [Press '?' for menue]";
std::string Menu(const char* value, int size) {
  std::string s = std::to_string(size);
  return std::string("CORRECT: <c>orrect  <+>1  <->1  <*>+16  </>-16  <d>one  <u>ndo  [") + value +
         "]  size=" + std::string(4 - s.size(), ' ') + s;
}

TEST_F(GrafoutScreenTest, DamagedScrapIsCorrectedByHandThenFinishedAtLevelTwo) {
  Scrap(DamagedScrap()).Write(dir / "PHOTO.CVT");
  Start({"photo", "/F"});
  WaitForStatus(kError);

  Key("c");  // the search finds the literal run of 36 again
  Shot corrected = WaitForStatus(Menu("A4", 36));
  // Every byte is 1, colours included: white with the card's last pixel black.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(corrected.At(x, y), ShownColour(x % 8 == 7 ? 0 : 1)) << x << "," << y;
    }
  }
  Key("plus");
  WaitForStatus(Menu("A5", 36));  // 37 bytes asked, 36 there: too short
  Key("minus");
  WaitForStatus(Menu("A4", 36));
  Key("u");
  Shot undone = WaitForStatus("<c>orrect  <l>evel  <e>rror  <d>one");
  // The old byte again: 18 bytes decoded after the fault, light red on blue.
  EXPECT_EQ(undone.At(7, 0), ShownColour(10));
  EXPECT_EQ(undone.At(0, 0), ShownColour(6));
  EXPECT_EQ(undone.At(15, 8), ShownColour(10)) << "bytes 16 and 17";
  EXPECT_EQ(undone.At(7, 9), ShownColour(0)) << "never decoded";
  Key("l");
  WaitForStatus("Level: <0> back  <1> stop  <2> continue  <3> continue b/w");
  Key("2");
  Shot finished = WaitForStatus("*** ind[0] at 3 in $00");
  EXPECT_EQ(finished.At(7, 8), ShownColour(10));
  EXPECT_EQ(finished.At(639, 0), ShownColour(0));
  Key("space");

  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  std::vector<uint8_t> pixels(16 * 16, 0);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 16; ++x) pixels[y * 16 + x] = x % 8 == 7 ? 10 : 6;
  EXPECT_EQ(PilCheck("photo.PCX", 16, 16, pixels), "ok\n");
}

// The lines of the screen as a long painting leaves them: strip k is drawn
// at y = 16k until y reaches 430; then the area from line 0 to y moves up
// by y / 2 and the lines left behind are cleared.
std::vector<std::optional<std::pair<int, int>>> PaintingScreen(int strips) {
  std::vector<std::optional<std::pair<int, int>>> lines(480);
  int y = -16;
  for (int k = 0; k < strips; ++k) {
    y += 16;
    if (y >= 430) {
      int d = y / 2;
      for (int line = d; line <= y; ++line) lines[line - d] = lines[line];
      for (int line = y - d; line <= y; ++line) lines[line].reset();
      y -= d;
    }
    for (int l = 0; l < 16; ++l) lines[y + l] = std::pair{k, l};
  }
  return lines;
}

TEST_F(GrafoutScreenTest, LongPaintingScrollsAndTheKeyPromptEndsIt) {
  constexpr int kStrips = 30;
  CvtBuilder cvt;
  cvt.Class("Paint Image V1.1").Name("BIG PAINTING");
  std::vector<std::vector<uint8_t>> pixels;
  for (int k = 0; k < kStrips; ++k) {
    Bytes strip = PaintStripBytes(static_cast<uint8_t>(k + 1));
    cvt.Chain(k, PaintBuilder().Encode(strip).Build());
    pixels.push_back(PaintPixels(strip));
  }
  cvt.Write(dir / "PAINT.CVT");
  Start({"paint", "out"});

  // The document's name before the prompt, as album pictures show theirs.
  Shot shot = WaitForStatus("BIG PAINTING  <<Press a key to continue>>");
  auto lines = PaintingScreen(kStrips);
  ASSERT_TRUE(lines[215].has_value() && lines[215]->first == 26) << "the screen model of the test";
  for (int y = 0; y < 471; ++y) {
    for (int x = 0; x < 640; ++x) {
      Rgb want = lines[y] ? ShownColour(pixels[lines[y]->first][lines[y]->second * 640 + x])
                          : ShownColour(0);
      ASSERT_EQ(shot.At(x, y), want) << "screen " << x << "," << y;
    }
  }
  Key("Return");

  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
  std::vector<uint8_t> all;
  for (const auto& p : pixels) all.insert(all.end(), p.begin(), p.end());
  EXPECT_EQ(PilCheck("out.PCX", 640, 16 * kStrips, all), "ok\n");
}

TEST_F(GrafoutScreenTest, PictureWaitsForAKeyUnlessToldNotTo) {
  Bytes stream = ScrapStream(40, 200);
  Scrap(BitmapBuilder(40, 200).Encode(stream).Build()).Write(dir / "PHOTO.CVT");
  Start({"photo", "/F"});
  Shot shot = WaitForStatus("MY PHOTO $00 DONE");
  std::vector<uint8_t> pixels = ScrapPixels(40, 200, stream);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(shot.At(x, y), ShownColour(pixels[y * 320 + x])) << x << "," << y;
  Key("x");
  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(PilCheck("photo.PCX", 320, 200, pixels), "ok\n");

  // With /N the window comes and goes without a key.
  RunResult quick =
      RunTool("grafout", {"photo", "/N", "second"},
              {.cwd = dir.path(), .env = OnDisplay(display_.name()), .timeoutSeconds = 30});
  EXPECT_EQ(quick.exitCode, 0) << quick.out;
  EXPECT_EQ(PilCheck("second.PCX", 320, 200, pixels), "ok\n");
}

TEST_F(GrafoutScreenTest, AlbumShowsEachPictureUnderItsChainInOneWindow) {
  Bytes first = ScrapStream(3, 16, 2);
  Bytes second = ScrapStream(2, 8, 3);
  CvtBuilder()
      .Class("photo album V1.0")
      .Name("HOLIDAY")
      .Chain(0, BitmapBuilder(3, 16).Encode(first).Build())
      .Chain(0x1C, BitmapBuilder(2, 8).Encode(second).Build())
      .Write(dir / "ALBUM.CVT");
  Start({"album", "PICS"});
  Shot one = WaitForStatus("HOLIDAY $00 DONE");
  std::vector<uint8_t> pixels = ScrapPixels(3, 16, first);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x)
      ASSERT_EQ(one.At(x, y), ShownColour(pixels[y * 24 + x])) << x << "," << y;
  Key("space");
  Shot two = WaitForStatus("HOLIDAY $1C DONE");
  pixels = ScrapPixels(2, 8, second);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(two.At(x, y), ShownColour(pixels[y * 16 + x])) << x << "," << y;
  EXPECT_EQ(two.At(20, 10), ShownColour(0)) << "the first picture is gone";
  Key("Return");
  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(PilCheck("PICS.P00", 24, 16, ScrapPixels(3, 16, first)), "ok\n");
  EXPECT_EQ(PilCheck("PICS.P1C", 16, 8, pixels), "ok\n");
}

// A 2.1 album's pictures carry their names after the file's in the status
// line; the names chain itself is never shown.
TEST_F(GrafoutScreenTest, NamedAlbumShowsEachPicturesNameInTheStatusLine) {
  Bytes first = ScrapStream(3, 16, 2);
  Bytes second = ScrapStream(2, 8, 3);
  CvtBuilder()
      .Class("photo album V2.1")
      .Name("HOLIDAY")
      .Chain(0, BitmapBuilder(3, 16).Encode(first).Build())
      .Chain(0x1C, BitmapBuilder(2, 8).Encode(second).Build())
      .Chain(0x1D, AlbumNamesChain({"Lake", "Old harbour"}))
      .Write(dir / "ALBUM.CVT");
  Start({"album", "PICS"});
  WaitForStatus("HOLIDAY Lake $00 DONE");
  Key("space");
  WaitForStatus("HOLIDAY Old harbour $1C DONE");
  Key("Return");
  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"ALBUM.CVT", "PICS.P00", "PICS.P1C"}));
}

TEST_F(GrafoutScreenTest, StopLevelShowsTheErrorAndWaitsBeforeTheFatalLine) {
  Scrap(DamagedScrap()).Write(dir / "PHOTO.CVT");
  Start({"photo", "/F", "/1"});
  WaitForStatus("ERROR: ind[0] at 3 in $00");
  Key("Escape");
  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: ind[0] at 3 in $00\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "photo.PCX")) << "the faulty picture is not written";
}

TEST_F(GrafoutScreenTest, ExtendedKeysAreNoCommandsButEndThePictureWait) {
  Scrap(DamagedScrap()).Write(dir / "PHOTO.CVT");
  Start({"photo"});
  WaitForStatus(kError);
  Key("Up");
  Key("F1");
  Key("question");
  WaitForStatus("<c>orrect  <l>evel  <e>rror  <d>one");
  Key("d");  // decoded again: still faulty, so the dialogue comes back
  WaitForStatus(kError);
  Key("l");
  Key("3");
  Shot shot = WaitForStatus("*** ind[0] at 3 in $00");
  // Black and white: the decoded bitmap in dark grey on light grey.
  EXPECT_EQ(shot.At(7, 0), ShownColour(11));
  EXPECT_EQ(shot.At(0, 0), ShownColour(15));
  Key("F1");  // any key continues after a picture
  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
}

TEST_F(GrafoutScreenTest, WindowIsScaledByAWholeFactorOnALargeDisplay) {
  VirtualDisplay large("1920x1080x24");
  ASSERT_FALSE(large.name().empty());
  Scrap(DamagedScrap()).Write(dir / "PHOTO.CVT");
  std::string id;
  std::thread run([&] {
    result_ = RunTool("grafout", {"photo", "/2"},
                      {.cwd = dir.path(), .env = OnDisplay(large.name()), .timeoutSeconds = 60});
  });
  RunOptions x{.env = OnDisplay(large.name()), .timeoutSeconds = 20};
  for (int i = 0; i < 400 && id.empty(); ++i) {
    std::istringstream(
        RunProgram("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "GRAFOUT$"}, x).out) >>
        id;
    if (id.empty()) std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(id.empty());
  std::string geometry =
      RunProgram("/usr/bin/xdotool", {"getwindowgeometry", "--shell", id}, x).out;
  RunProgram("/usr/bin/xdotool", {"mousemove", "--window", id, "10", "10"}, x);
  RunProgram("/usr/bin/xdotool", {"windowfocus", "--sync", id}, x);
  std::optional<Shot> shot;
  for (int i = 0; i < 400; ++i) {
    RunProgram(
        "/usr/bin/import",
        {"-display", large.name(), "-window", id, "-depth", "8", "ppm:" + (checks / "big.ppm")}, x);
    shot = ReadPpm(checks / "big.ppm");
    if (shot && shot->Status() == "*** ind[0] at 3 in $00") break;
    std::this_thread::sleep_for(50ms);
  }
  RunProgram("/usr/bin/xdotool", {"key", "q"}, x);
  run.join();
  EXPECT_NE(geometry.find("WIDTH=1280"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=960"), std::string::npos) << geometry;
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->Scale(), 2);
  EXPECT_EQ(shot->Status(), "*** ind[0] at 3 in $00");
  EXPECT_EQ(result_.exitCode, 0) << result_.out;
}

TEST_F(GrafoutScreenTest, UnwritablePictureFileIsShownOnTheScreenFirst) {
  Bytes stream = ScrapStream(3, 16);
  Scrap(BitmapBuilder(3, 16).Encode(stream).Build()).Write(dir / "PHOTO.CVT");
  Start({"photo", "missing/out"});
  WaitForStatus("ERROR: unable to create file missing/out.PCX");
  Key("Return");
  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: unable to create file missing/out.PCX\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(GrafoutScreenTest, PaintingStripWithADirtyGapIsAcceptedWithG) {
  Bytes clean = PaintStripBytes(5);
  Bytes dirty = clean;
  dirty[1285] = 0x42;
  CvtBuilder()
      .Class("Paint Image V1.1")
      .Name("GAPPY")
      .Chain(0, PaintBuilder().Encode(PaintStripBytes(4)).Build())
      .Chain(1, PaintBuilder().Encode(dirty).Build())
      .Write(dir / "PAINT.CVT");
  Start({"paint", "/F"});
  Shot faulty = WaitForStatus("CORRECT: gap not null in #1  [Press '?' for menue]");
  std::vector<uint8_t> strip = PaintPixels(clean);
  EXPECT_EQ(faulty.At(100, 20), ShownColour(strip[4 * 640 + 100]))
      << "the faulty strip is shown at line 16";
  Key("question");
  WaitForStatus("<c>orrect  <g>ap  <l>evel  <e>rror  <d>one");
  Key("g");
  WaitForStatus("GAPPY  <<Press a key to continue>>");
  Key("Return");
  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::vector<uint8_t> all = PaintPixels(PaintStripBytes(4));
  all.insert(all.end(), strip.begin(), strip.end());
  EXPECT_EQ(PilCheck("paint.PCX", 640, 32, all), "ok\n");
}

// The colour number a pixel of the window shows, -1 for none of the 16.
int ColourNumberOf(const Rgb& shown) {
  for (int c = 0; c < 16; ++c)
    if (ShownColour(c) == shown) return c;
  return -1;
}

// At every level the window shows what the file gets. A painting whose
// second strip holds its bitmap, its gap and half of its colours: "has
// wrong size", no byte to correct.
TEST_F(GrafoutScreenTest, WindowShowsThePaintingAsItIsWrittenAtEveryLevel) {
  Bytes damaged = PaintStripBytes(7);
  damaged.resize(1288 + 80);
  CvtBuilder()
      .Class("Paint Image V1.1")
      .Name("DAMAGED")
      .Chain(0, PaintBuilder().Encode(PaintStripBytes(6)).Build())
      .Chain(1, PaintBuilder().Encode(damaged).Build())
      .Write(dir / "PAINT.CVT");
  const std::string error = "CORRECT: #1 has wrong size  [Press '?' for menue]";
  const std::string prompt = "DAMAGED  <<Press a key to continue>>";
  struct Case {
    const char* level;
    std::vector<std::pair<std::string, std::string>>
        statusThenKey;  // the window's line, the key then
    int exitCode;
    int lines;  // of the file
  };
  const Case cases[] = {
      // The faulty strip, 32 lines, ends the file.
      {"/1", {{"ERROR: #1 has wrong size", "Return"}}, 2, 48},
      // Only the strip's own 16 lines, as decoded.
      {"/2", {{prompt, "Return"}}, 0, 32},
      // As complete, with the colours decoded and grey for the others.
      {"/3", {{prompt, "Return"}}, 0, 32},
      {"/4",
       {{error, "l"},
        {"Level: <0> back  <1> stop  <2> continue  <3> continue b/w", "3"},
        {prompt, "Return"}},
       0,
       32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Start({"paint", "out", c.level});
    Shot shot;
    for (const auto& [status, key] : c.statusThenKey) {
      shot = WaitForStatus(status);
      Key(key);
    }
    RunResult r = Finish();
    window_.clear();
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    ASSERT_GE(shot.width, 640);
    std::vector<uint8_t> shown;
    for (int y = 0; y < c.lines; ++y)
      for (int x = 0; x < 640; ++x)
        shown.push_back(static_cast<uint8_t>(ColourNumberOf(shot.At(x, y))));
    EXPECT_EQ(PilCheck("out.PCX", 640, c.lines, shown), "ok\n");
    // Nothing more than the file above the status line.
    for (int y = c.lines; y < 471; ++y)
      for (int x = 0; x < 640; ++x) ASSERT_EQ(shot.At(x, y), ShownColour(0)) << x << "," << y;
    if (std::string(c.level) == "/3" || std::string(c.level) == "/4") {
      // Level 3: the damaged strip as complete with the colours it decoded,
      // its first card row's; grey where decoding never reached.
      Bytes complete = PaintStripBytes(7);
      std::fill(complete.begin() + 1288 + 80, complete.end(), uint8_t{0xBF});
      const std::vector<uint8_t> want = PaintPixels(complete);
      ASSERT_EQ(shown.size(), 640u * 32);
      EXPECT_TRUE(std::equal(want.begin(), want.end(), shown.begin() + 640 * 16));
    }
  }
}

// The last key of a run: any key ends it alike, extended and modifier keys
// included, and the window shows the document's name in its title.
TEST_F(GrafoutScreenTest, AnyKeyEndsTheLastWaitOfAPaintingOrAnAlbum) {
  WritePaintingAndAlbum();
  struct Case {
    std::string input;
    std::vector<std::string> waits;  // the status line at each wait for a key
    std::string title;
  };
  const Case documents[] = {
      {"paint", {"MONA  <<Press a key to continue>>"}, "MONA - GRAFOUT"},
      {"album", {"HOLIDAY $00 DONE", "HOLIDAY $03 DONE"}, "HOLIDAY - GRAFOUT"},
  };
  for (const Case& c : documents) {
    for (const char* key : {"Up", "F1", "shift", "ctrl", "x"}) {
      SCOPED_TRACE(c.input + " " + key);
      Start({c.input});
      for (const std::string& status : c.waits) {
        WaitForStatus(status);
        Key(key);
      }
      RunResult r = Finish();
      EXPECT_EQ(r.exitCode, 0) << r.out;
      EXPECT_EQ(r.out, "");
      window_.clear();
    }
    Start({c.input});
    WaitForStatus(c.waits.front());
    EXPECT_EQ(Xdo({"getwindowname", window_}).out, c.title + "\n");
    for (const std::string& status : c.waits) {
      WaitForStatus(status);
      Key("Return");
    }
    Finish();
    window_.clear();
  }
}

// Asks the window to close the way a window manager does when its close
// button is pressed (the display has no window manager to do it).
const char kCloseWindow[] = R"(
# Asks a window to close as a window manager does: a WM_DELETE_WINDOW
# client message of the WM_PROTOCOLS kind.
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("no display")
window = int(sys.argv[1])
e = XEvent()
e.xclient.type = 33  # ClientMessage
e.xclient.window = window
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
e.xclient.l[1] = 0  # CurrentTime
x.XSendEvent(d, window, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
)";

TEST_F(GrafoutScreenTest, ClosingTheWindowEndsTheRunLikeAFatalError) {
  Scrap(DamagedScrap()).Write(dir / "PHOTO.CVT");
  Start({"photo", "/F"});
  WaitForStatus(kError);
  WriteFile(checks / "close.py", kCloseWindow);
  RunResult closer = RunProgram("/usr/bin/python3", {checks / "close.py", window_}, X());
  ASSERT_EQ(closer.exitCode, 0) << closer.err;
  RunResult r = Finish();
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: window closed\n") << "and nothing from Xlib";
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "photo.PCX"));
}

// Closing the window while the run waits for its last key, its output
// complete, ends it as the key would; at an album picture with more to come
// it ends the run like a fatal error.
TEST_F(GrafoutScreenTest, ClosingTheWindowAtTheLastKeyEndsTheRunAsTheKeyWould) {
  WritePaintingAndAlbum();
  WriteFile(checks / "close.py", kCloseWindow);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> keyedWaits;  // answered with a key first
    std::string closedAt;
    int exitCode;
    std::string err;  // standard output stays empty
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"paint", "/F"},
       {},
       "MONA  <<Press a key to continue>>",
       0,
       "",
       {"ALBUM.CVT", "PAINT.CVT", "paint.PCX"}},
      {{"album", "PICS"},
       {"HOLIDAY $00 DONE"},
       "HOLIDAY $03 DONE",
       0,
       "",
       {"ALBUM.CVT", "PAINT.CVT", "PICS.P00", "PICS.P03"}},
      {{"album", "PICS"},
       {},
       "HOLIDAY $00 DONE",
       2,
       "FATAL: window closed\n",
       {"ALBUM.CVT", "PAINT.CVT", "PICS.P00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closedAt);
    for (const std::string& name : dir.Files())
      if (name != "ALBUM.CVT" && name != "PAINT.CVT") std::filesystem::remove(dir / name);
    Start(c.args);
    for (const std::string& status : c.keyedWaits) {
      WaitForStatus(status);
      Key("Return");
    }
    WaitForStatus(c.closedAt);
    RunResult closer = RunProgram("/usr/bin/python3", {checks / "close.py", window_}, X());
    ASSERT_EQ(closer.exitCode, 0) << closer.err;
    RunResult r = Finish();
    window_.clear();
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(dir.Files(), c.files);
  }
}

// The window destroyed by another client (xdotool windowclose), the
// connection cut by the server (windowkill) or the server gone: each ends
// the run as closing the window does, at once and with nothing from Xlib on
// standard error, and no picture file is left.
class GrafoutLostWindowTest : public GrafoutScreenTest,
                              public ::testing::WithParamInterface<std::string> {};

TEST_P(GrafoutLostWindowTest, EndsTheRunLikeAFatalError) {
  Scrap(DamagedScrap()).Write(dir / "PHOTO.CVT");
  Start({"photo", "/F"});
  WaitForStatus(kError);
  const std::string how = GetParam();
  if (how == "server") {
    display_.Kill();
  } else {
    RunResult r = Xdo({how, window_});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  auto began = std::chrono::steady_clock::now();
  RunResult r = Finish();
  EXPECT_LT(std::chrono::steady_clock::now() - began, 10s) << "no wait, no spin";
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: window closed\n") << "and nothing from Xlib";
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "photo.PCX"));
}

INSTANTIATE_TEST_SUITE_P(Ways, GrafoutLostWindowTest,
                         ::testing::Values("windowclose", "windowkill", "server"),
                         [](const auto& info) { return info.param; });

TEST(GrafoutNoDisplayTest, WithoutDisplayTheRunEndsWithTheReason) {
  TempDir dir;
  Scrap(DamagedScrap()).Write(dir / "PHOTO.CVT");
  CvtBuilder().Class("Paint Image V1.1").Name("P").Chain(0, {}).Write(dir / "PAINT.CVT");
  struct Case {
    const char* input;
    std::vector<std::string> env;  // for /usr/bin/env
  };
  const std::vector<std::string> noDisplay = {"-u", "DISPLAY",        "-u", "WAYLAND_DISPLAY",
                                              "-u", "SDL_VIDEODRIVER"};
  // SDL's offscreen and dummy drivers open nothing a user could see.
  const std::vector<std::string> dummy = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                          "SDL_VIDEODRIVER=dummy"};
  const std::vector<std::string> offscreen = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                              "SDL_VIDEODRIVER=offscreen"};
  const Case cases[] = {
      {"PHOTO", noDisplay}, {"PAINT", noDisplay}, {"PHOTO", dummy}, {"PHOTO", offscreen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.env.back());
    std::vector<std::string> args = c.env;
    args.insert(args.end(), {ToolPath("grafout"), c.input, "/F"});
    RunResult r = RunProgram("/usr/bin/env", args, {.cwd = dir.path()});
    EXPECT_EQ(r.exitCode, 2);
    // The reason alone on standard error: none of SDL's probes.
    EXPECT_EQ(r.err.rfind("FATAL: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"PAINT.CVT", "PHOTO.CVT"})) << "no PCX file";
  }
}

}  // namespace
}  // namespace geos::test
