// What every one of the programs does alike: the usage screen, an unknown
// option, a missing input, an output that cannot be written. Diagnostics
// (FATAL, ERROR and WARNING lines, the usage line after a FATAL) go to
// standard error and nothing of them to standard output; the report and a
// usage screen asked for go to standard output and nothing to standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/bitmap_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

struct Tool {
  const char* program;
  const char* usageLine;
  const char* usageScreen;  // the whole screen, as /? shows it
};

// The usage screens, whole: the title with the language mark "uk" where the
// tool reads /G and /E, the line every tool shares, the usage line, then the
// arguments and options in the tool's own columns.
const Tool kTools[] = {
    {"grafout", "GRAFOUT [/?] input [output] [options]",
     "GRAFOUT  Version 0.3uk  Convert GEOS graphic files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "GRAFOUT [/?] input [output] [options]\n"
     "\n"
     "  input     GEOS file (geoPaint, geoWrite, photo scrap/album)\n"
     "  output    PCX output file\n"
     "    /F        create output file\n"
     "    /P        PNG output files\n"
     "    /Q        quiet translation\n"
     "    /1        stop on error\n"
     "    /2        continue on error\n"
     "    /3        black/white on error\n"
     "    /4        interactive correction of errors [default]\n"
     "    /N        don't wait for key\n"
     "    /G        german\n"
     "    /E        english [default]\n"},
    {"prosout", "PROSOUT [/?] input [output] [options]",
     "PROSOUT  Version 0.3uk  Convert GEOS text files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "PROSOUT [/?] input [output] [options]\n"
     "\n"
     "  input       GEOS text file\n"
     "  output      text output file\n"
     "    /V          verbose\n"
     "    /F          create output file\n"
     "    /W          web page: HTML output (.HTM)\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"yank", "YANK [/?] image filename [options]",
     "YANK  Version 0.3uk  Get files from a GEOS disk image\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "YANK [/?] image filename [options]\n"
     "\n"
     "  image       disk image\n"
     "  filename    file name selector\n"
     "    /1 .. /9    directory page 1 .. 9\n"
     "    /B          border directory\n"
     "    /I          ask for each file\n"
     "    /O          overwrite existed files\n"
     "    /N          do not create GEOS converted files\n"
     "    /S          create SEQ formatted GEOS files\n"
     "    /W          whole C64 names as file names\n"
     "    /L          list the directory, write nothing\n"
     "    -D:n/dir    CMD partition n, its subdirectory dir\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"catalog", "CATALOG [/?] source... [options]",
     "CATALOG  Version 0.3uk  Make a web catalogue of GEOS files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "CATALOG [/?] source... [options]\n"
     "\n"
     "  source      disk image, archive, GEOS file or folder\n"
     "    -O:folder   catalogue folder (catalog)\n"
     "    /Q          quiet: no progress line\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"stash", "STASH [/?] image [file...] [options]",
     "STASH  Version 0.3uk  Put files onto a GEOS disk image\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "STASH [/?] image [file...] [options]\n"
     "\n"
     "  image       disk image (.D64, .D71, .D81), made when it does not exist\n"
     "  file        converted file or plain file; * and ? allowed\n"
     "    /O          replace files of the same name\n"
     "    /C          check the image\n"
     "    /P          a new image as a plain DOS disk, not a GEOS disk\n"
     "    /W          whole names as YANK /W writes them\n"
     "    -N:name,id  disk name and ID of a new image\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"grafin", "GRAFIN [/?] picture... [output] [options]",
     "GRAFIN  Version 0.3uk  Convert pictures to GEOS files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "GRAFIN [/?] picture... [output] [options]\n"
     "\n"
     "  picture     PNG, PCX, PBM, PGM or PPM picture\n"
     "  output      converted file (.CVT)\n"
     "    /S          photo scrap\n"
     "    /A          one photo album of all pictures\n"
     "    /C          cut a larger picture to the page\n"
     "    /Z          scale a larger picture down to the page\n"
     "    /D          dither\n"
     "    /M          two colours: black on white\n"
     "    /O          replace converted files\n"
     "    -N:name     GEOS file name\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"dispatch", "DISPATCH [/?] filename [batch] [options]",
     "DISPATCH  Version 0.3uk  Convert GEOS files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "DISPATCH [/?] filename [batch] [options]\n"
     "\n"
     "  filename    convert this file(s)\n"
     "  batch       create coverting .BAT file\n"
     "    /V          verbose running commands\n"
     "    /Jn         run n files at once (/J: one per processor)\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"fontout", "FONTOUT [/?] filename [output] [options]",
     "FONTOUT  Version 0.3uk  Convert GEOS font files\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "FONTOUT [/?] filename [output] [options]\n"
     "\n"
     "  filename  GEOS file\n"
     "  output    output file\n"
     "    /F        create output file\n"
     "    /G        german\n"
     "    /E        english [default]\n"},
    {"fontin", "FONTIN [/?] font... [output] [options]",
     "FONTIN  Version 0.3uk  Convert PC fonts to GEOS fonts\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "FONTIN [/?] font... [output] [options]\n"
     "\n"
     "  font      BDF or PSF font, gzipped too\n"
     "  output    GEOS font file (.CVT)\n"
     "    -N:name,id  GEOS name and font ID\n"
     "    -S:n      point size of one font\n"
     "    /O        replace the output\n"
     "    /G        german\n"
     "    /E        english [default]\n"},
    {"prosin", "PROSIN [/?] text... [output] [options]",
     "PROSIN  Version 0.3uk  Convert text to geoWrite documents\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "PROSIN [/?] text... [output] [options]\n"
     "\n"
     "  text        PC text or Markdown file\n"
     "  output      converted file (.CVT)\n"
     "    /L          Latin-1 text [default: UTF-8]\n"
     "    /M          Markdown [default: .MD, .MARKDOWN]\n"
     "    /T          plain text [default: other names]\n"
     "    /O          replace converted files\n"
     "    -N:name     GEOS file name\n"
     "    -R:l,r,t... ruler: margins and tab stops in dots\n"
     "    -F:font,n   text font: a GEOS font file and its size [default: BSW 9]\n"
     "    -C:font,n   code font, for Markdown's code\n"
     "    -A:text     header, above every page\n"
     "    -B:text     footer, below every page\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"peekhead", "PEEKHEAD [/?] filename [options]",
     "PEEKHEAD  Version 0.3uk  Show the info chain of a GEOS file\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "PEEKHEAD [/?] filename [options]\n"
     "\n"
     "  filename    GEOS file\n"
     "    /G          german\n"
     "    /E          english [default]\n"},
    {"chainout", "CHAINOUT [/?] filename number [options]",
     "CHAINOUT  Version 0.3  Output a chain of a GEOS file\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "CHAINOUT [/?] filename number [options]\n"
     "\n"
     "  filename    GEOS file\n"
     "  number      chain number (0-126)\n"
     "    I           number for info record\n"
     "    D           number for directory record\n"
     "    V           number for `VLIR' record\n"
     "    /D          output an dump\n"
     "    /K          a damaged file YANK kept, without signature\n"},
    {"imgview", "IMGVIEW [/?] image",
     "IMGVIEW  Version 0.3  View disk images\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "IMGVIEW [/?] image\n"
     "\n"
     "  image       disk image\n"
     "    -D:n        CMD image: partition n\n"},
    {"chainmap", "CHAINMAP [/?] filename",
     "CHAINMAP  Version 0.3  Show the map of used chains of a GEOS file\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "CHAINMAP [/?] filename\n"
     "\n"
     "  filename    GEOS file\n"
     "    /K          a damaged file YANK kept, without signature\n"},
    {"chainlen", "CHAINLEN [/?] filename",
     "CHAINLEN  Version 0.3  Show the chain sizes of a GEOS file\n"
     "  GEOS files on the PC: converted files and disk images\n"
     "\n"
     "CHAINLEN [/?] filename\n"
     "\n"
     "  filename    GEOS file\n"
     "    /K          a damaged file YANK kept, without signature\n"},
};

void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.program; }

class BaselineTest : public ::testing::TestWithParam<Tool> {};

TEST_P(BaselineTest, UsageScreenLayout) {
  const Tool& t = GetParam();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"/?"}, {"-h"}, {"/H", "/X"}}) {
    RunResult r = RunTool(t.program, args);
    EXPECT_EQ(r.exitCode, 1) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, t.usageScreen) << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, "");
  }
}

TEST_P(BaselineTest, UnknownOptionNamesTheWholeArgument) {
  const Tool& t = GetParam();
  for (const char* arg : {"/X", "-x", "/?X"}) {
    RunResult r = RunTool(t.program, {arg, "file"});
    if (std::string(arg) == "/?X") {
      EXPECT_EQ(r.exitCode, 1) << "the usage screen comes first";
      continue;
    }
    EXPECT_EQ(r.exitCode, 2) << arg;
    EXPECT_EQ(r.err, std::string("FATAL: unknown option ") + arg + "\n" + t.usageLine + "\n");
    EXPECT_EQ(r.out, "");
  }
  RunResult lone = RunTool(t.program, {"file", "-"});
  EXPECT_EQ(lone.exitCode, 2);
  EXPECT_EQ(lone.err, std::string("FATAL: unknown option -\n") + t.usageLine + "\n");
  EXPECT_EQ(lone.out, "");
}

// "--" ends the options: a name that begins with "-" is then looked for as
// a file, as "./" before it would, and never taken for an option.
TEST_P(BaselineTest, DoubleDashEndsTheOptions) {
  const Tool& t = GetParam();
  const std::vector<std::string> after = std::string(t.program) == "chainout"
                                             ? std::vector<std::string>{"0"}
                                             : std::vector<std::string>{};
  TempDir dir;
  std::vector<std::string> dashed{"--", "-x"}, dotted{"./-x"};
  dashed.insert(dashed.end(), after.begin(), after.end());
  dotted.insert(dotted.end(), after.begin(), after.end());
  RunResult viaDash = RunTool(t.program, dashed, {.cwd = dir.path()});
  RunResult viaDot = RunTool(t.program, dotted, {.cwd = dir.path()});
  EXPECT_EQ(viaDash.err.find("unknown option"), std::string::npos) << viaDash.err;
  EXPECT_NE(viaDash.exitCode, 1) << viaDash.out;
  EXPECT_EQ(viaDash.exitCode, viaDot.exitCode);
  auto undotted = [](std::string text) {
    for (std::size_t at; (at = text.find("./-x")) != std::string::npos;) text.replace(at, 4, "-x");
    return text;
  };
  EXPECT_EQ(viaDash.out, undotted(viaDot.out));
  EXPECT_EQ(viaDash.err, undotted(viaDot.err));
}

TEST_P(BaselineTest, HelpAndVersionEndWithZero) {
  const Tool& t = GetParam();
  RunResult usage = RunTool(t.program, {"/?"});
  ASSERT_EQ(usage.exitCode, 1);
  // Read in their turn like any argument: also after a file name, which is
  // then not opened.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"nofile", "--help"}, {"--help", "/X"}}) {
    RunResult help = RunTool(t.program, args);
    EXPECT_EQ(help.exitCode, 0) << args.size();
    EXPECT_EQ(help.out, usage.out) << "the usage screen";
    EXPECT_EQ(help.err, "");
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"nofile", "--version", "--help"}}) {
    RunResult version = RunTool(t.program, args);
    EXPECT_EQ(version.exitCode, 0);
    std::string screen = t.usageScreen;
    EXPECT_EQ(version.out, screen.substr(0, screen.find('\n') + 1)) << "the first line";
    EXPECT_EQ(version.err, "");
  }
  RunResult before = RunTool(t.program, {"/X", "--version"});
  EXPECT_EQ(before.exitCode, 2) << "an unknown option before it comes first";
  EXPECT_EQ(before.err, std::string("FATAL: unknown option /X\n") + t.usageLine + "\n");
  EXPECT_EQ(before.out, "");
}

TEST_P(BaselineTest, OnlyTheExactLongWords) {
  const Tool& t = GetParam();
  for (const char* arg : {"--HELP", "--Version", "--he", "--versions", "---help"}) {
    RunResult r = RunTool(t.program, {"file", arg});
    EXPECT_EQ(r.exitCode, 2) << arg;
    EXPECT_EQ(r.err, std::string("FATAL: unknown option ") + arg + "\n" + t.usageLine + "\n");
    EXPECT_EQ(r.out, "");
  }
}

// The failed write is said on standard error: 101 at the console unit,
// with the system's error number (ENOSPC).
TEST_P(BaselineTest, UnwritableStandardOutputIsAnInternalFailure) {
  for (const char* arg : {"/?", "--help", "--version"}) {
    RunResult r = RunTool(GetParam().program, {arg}, {.stdoutPath = "/dev/full"});
    EXPECT_EQ(r.exitCode, 3) << arg;
    EXPECT_EQ(r.err, "FATAL: INTERN [Run-time error 101 at 0003:001C]\n") << arg;
  }
}

// "tool | head -1": once the reader is gone, a write fails as any other
// (exit code 3, EPIPE) instead of the signal ending the program.
TEST_P(BaselineTest, WriteIntoAClosedPipeIsAnInternalFailure) {
  RunResult r = RunTool(GetParam().program, {"/?"}, {.stdoutToClosedPipe = true});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "FATAL: INTERN [Run-time error 101 at 0003:0020]\n");
}

// A converter never writes its output over a converted file: not over its
// own input (told so), nor over another one that the shell's wildcard made
// the output's name ("prosout *.CVT" in a folder of two). The file stays
// whole and the create fails with the tool's own message.
TEST(BaselineTest, ConvertedFileNamedAsOutputIsNeverReplaced) {
  struct Case {
    const char* program;
    Bytes input;
    std::vector<std::string> options;
    std::string out;            // the report on standard output
    std::string before, after;  // the message on standard error, around the output's name
  };
  const Bytes scrap = CvtBuilder()
                          .Seq()
                          .Class("Photo Scrap V1.1")
                          .Name("PIC")
                          .Chain(0, BitmapBuilder(1, 8).Encode(ScrapStream(1, 8)).Build())
                          .Build();
  const Case cases[] = {
      {"prosout",
       TextScrapFile().Chain(0, EncodeTextScrap(BytesOf("text"))).Build(),
       {},
       "",
       "FATAL: unable to create file ",
       "\n"},
      {"fontout",
       FontBuilder().Size(8, 6).Build(),
       {},
       "",
       "FATAL: unable to open output\nFONTOUT [/?] filename [output] [options]\n",
       ""},
      // The progress line stays open in the report: the diagnostic goes elsewhere.
      {"grafout", scrap, {"/Q"}, "PIC ", "FATAL: unable to create file ", "\n"},
      {"grafout", scrap, {"/Q", "/P"}, "PIC ", "FATAL: unable to create file ", "\n"},
      {"dispatch",
       CvtBuilder().GeosType(7).Class("geoPaint").Build(),
       {},
       "",
       "FATAL: unable to create file ",
       "\nDISPATCH [/?] filename [batch] [options]\n"},
  };
  const Bytes other = CvtBuilder().Name("OTHER").Chain(0, Pattern(100)).Build();
  for (const Case& c : cases) {
    for (const char* output : {"A.CVT", "B.CVT"}) {
      SCOPED_TRACE(std::string(c.program) + " into " + output);
      TempDir dir;
      WriteBytes(dir / "A.CVT", c.input);
      WriteBytes(dir / "B.CVT", other);
      WriteFile(dir / "dispatch.CFG", "* \"\" echo %F\n");
      std::vector<std::string> args{"a", output};  // the input found ignoring case
      args.insert(args.end(), c.options.begin(), c.options.end());
      RunResult r = RunTool(c.program, args, {.cwd = dir.path()});
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.before + (c.after.empty() ? "" : output) + c.after);
      EXPECT_EQ(ReadBytes(dir / "A.CVT"), c.input);
      EXPECT_EQ(ReadBytes(dir / "B.CVT"), other);
      EXPECT_EQ(dir.Files(), (std::vector<std::string>{"A.CVT", "B.CVT", "dispatch.CFG"}));
    }
  }
}

// A write to a standard output that was closed, said on standard error.
constexpr const char* kClosedPipeFailure = "FATAL: INTERN [Run-time error 101 at 0003:0020]\n";

// Runs the program with some of its standard descriptors closed, as the
// shell's ">&-" leaves them.
RunResult RunClosed(const std::string& program, const std::string& closing,
                    const std::vector<std::string>& args, RunOptions options = {}) {
  std::vector<std::string> shellArgs{"-c", "exec \"$0\" \"$@\" " + closing, ToolPath(program)};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shellArgs, options);
}

TEST_P(BaselineTest, ClosedStandardDescriptorsAreOpenedOnNull) {
  const Tool& t = GetParam();
  for (const char* closing : {">&-", "<&-", "2>&-", "<&- >&- 2>&-"}) {
    RunResult r = RunClosed(t.program, closing, {"/?"});
    bool outputOpen =
        std::string(closing).find(" >&-") == std::string::npos && std::string(closing) != ">&-";
    bool errorOpen = std::string(closing).find("2>&-") == std::string::npos;
    // The usage screen into a closed standard output fails as into a
    // closed pipe: no success for output that went nowhere, and the
    // failure is said where standard error still goes.
    EXPECT_EQ(r.exitCode, outputOpen ? 1 : 3) << closing;
    EXPECT_EQ(r.out, outputOpen ? t.usageScreen : "") << closing;
    EXPECT_EQ(r.err, outputOpen || !errorOpen ? "" : kClosedPipeFailure) << closing;
  }
}

// With standard output closed, the first file a tool opens would get its
// number, and the messages meant for the screen would go into that file.
TEST(BaselineTest, ClosedStandardOutputTakesNoFileOfTheTool) {
  TempDir dir;
  DiskBuilder disk;
  disk.AddPlain("ONE", 0x81, Pattern(300, 1));
  const Bytes image = disk.Build();
  WriteBytes(dir / "disk.d64", image);
  CvtBuilder().GeosType(7).Class("geoPaint").Write(dir / "X.CVT");
  WriteFile(dir / "dispatch.CFG", "* \"\" echo %F\n");

  // Each run's report fails as into a closed pipe (exit code 3); the files
  // the run wrote before are whole.
  RunResult view =
      RunClosed("imgview", ">&-", {"disk.d64"}, {.cwd = dir.path(), .input = "0\n-1\n"});
  EXPECT_EQ(view.exitCode, 3);
  EXPECT_EQ(ReadBytes(dir / "disk.d64"), image) << "no dump went into the image";

  RunResult yank = RunClosed("yank", ">&-", {"disk.d64"}, {.cwd = dir.path()});
  EXPECT_EQ(yank.exitCode, 3);
  EXPECT_EQ(ReadBytes(dir / "ONE.SEQ"), Pattern(300, 1));
  EXPECT_EQ(ReadBytes(dir / "disk.d64"), image);

  RunResult batch = RunClosed("dispatch", ">&-", {"x", "conv"}, {.cwd = dir.path()});
  EXPECT_EQ(batch.exitCode, 3);
  EXPECT_EQ(ReadFile(dir / "conv.BAT"), "@ECHO=OFF\r\nECHO X.CVT:\r\necho X.CVT\r\n")
      << "no message went into the batch file";
  for (const RunResult& r : {view, yank, batch}) EXPECT_EQ(r.err, kClosedPipeFailure);
}

// A closed standard output is no success: the chain CHAINOUT is asked for
// is lost, so the run fails as a write into a closed pipe does, and so do
// the reports of the other tools. Writing into /dev/null is still fine.
TEST(BaselineTest, ClosedStandardOutputIsNoSuccess) {
  TempDir dir;
  CvtBuilder().Name("X").Chain(0, Pattern(100)).Write(dir / "X.CVT");
  struct Case {
    const char* program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"chainout", {"X", "0"}}, {"chainout", {"X", "0", "/D"}},
      {"chainlen", {"X"}},      {"chainmap", {"X"}},
      {"peekhead", {"X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    RunResult closed = RunClosed(c.program, ">&-", c.args, {.cwd = dir.path()});
    EXPECT_EQ(closed.exitCode, 3);
    EXPECT_EQ(closed.err, kClosedPipeFailure);
    RunResult piped = RunTool(c.program, c.args, {.cwd = dir.path(), .stdoutToClosedPipe = true});
    EXPECT_EQ(piped.exitCode, 3) << "the same as a closed pipe";
    RunResult nothing = RunTool(c.program, c.args, {.cwd = dir.path(), .stdoutPath = "/dev/null"});
    EXPECT_EQ(nothing.exitCode, 0);
  }
}

// A missing input is a diagnostic: its FATAL line and the usage line go to
// standard error, nothing to standard output, also when standard output is
// a file ("chainout MISSING 0 > out.bin" leaves out.bin empty) or /dev/null
// (the message still shows).
TEST(BaselineTest, MissingInputIsADiagnosticForEveryTool) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* message;
    bool usageLine = true;  // DISPATCH searches after its command line is read
  };
  const Case cases[] = {
      {"grafout", {"MISSING", "/Q"}, "FATAL: unable to open file"},
      {"prosout", {"MISSING"}, "FATAL: unable to open file"},
      {"yank", {"MISSING"}, "FATAL: open file"},
      {"stash", {"MISSING", "/C"}, "FATAL: open file"},
      {"dispatch", {"MISSING"}, "FATAL: no file found", false},
      {"fontout", {"MISSING"}, "FATAL: unable to open file"},
      {"peekhead", {"MISSING"}, "FATAL: unable to open file"},
      {"chainout", {"MISSING", "0"}, "FATAL: unable to open file"},
      {"imgview", {"MISSING"}, "FATAL: open file"},
      {"chainmap", {"MISSING"}, "FATAL: unable to open file"},
      {"chainlen", {"missing.cvt"}, "FATAL: unable to open file"},
      {"grafin", {"MISSING.PNG"}, "FATAL: unable to open file MISSING.PNG"},
      {"fontin", {"MISSING.BDF"}, "FATAL: unable to open file [MISSING.BDF]"},
      {"prosin", {"MISSING.TXT"}, "FATAL: unable to open file MISSING.TXT"},
      {"catalog", {"MISSING"}, "FATAL: unable to open file MISSING"},
  };
  for (const Tool& t : kTools) {
    const Case* c = nullptr;
    for (const Case& each : cases) {
      if (std::string(each.program) == t.program) c = &each;
    }
    ASSERT_NE(c, nullptr) << t.program << " has no case";
    SCOPED_TRACE(t.program);
    TempDir dir;
    WriteFile(dir / "dispatch.CFG", "* \"\" echo %F\n");
    const std::string expected =
        std::string(c->message) + "\n" + (c->usageLine ? t.usageLine + std::string("\n") : "");
    RunResult piped = RunTool(t.program, c->args, {.cwd = dir.path()});
    EXPECT_EQ(piped.exitCode, 2);
    EXPECT_EQ(piped.err, expected);
    EXPECT_EQ(piped.out, "");
    RunResult intoFile =
        RunTool(t.program, c->args, {.cwd = dir.path(), .stdoutPath = dir / "out.bin"});
    EXPECT_EQ(intoFile.exitCode, 2);
    EXPECT_EQ(intoFile.err, expected);
    EXPECT_EQ(ReadFile(dir / "out.bin"), "") << "no message in the data";
    RunResult intoNull =
        RunTool(t.program, c->args, {.cwd = dir.path(), .stdoutPath = "/dev/null"});
    EXPECT_EQ(intoNull.exitCode, 2);
    EXPECT_EQ(intoNull.err, expected) << "the message shows with standard output thrown away";
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"dispatch.CFG", "out.bin"}));
  }
}

// A pipe (or any file that is not a regular file) as input: opening it
// would wait for a writer that never comes.
TEST(BaselineTest, InputThatIsNoRegularFileIsRefused) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"peekhead", {"p.cvt"}, "FATAL: unable to open file\nPEEKHEAD [/?] filename [options]\n"},
      {"chainlen", {"p.cvt"}, "FATAL: unable to open file\nCHAINLEN [/?] filename\n"},
      {"chainmap", {"p.cvt"}, "FATAL: unable to open file\nCHAINMAP [/?] filename\n"},
      {"chainout",
       {"p.cvt", "0"},
       "FATAL: unable to open file\nCHAINOUT [/?] filename number [options]\n"},
      {"prosout", {"p.cvt"}, "FATAL: unable to open file\nPROSOUT [/?] input [output] [options]\n"},
      {"fontout",
       {"p.cvt"},
       "FATAL: unable to open file\nFONTOUT [/?] filename [output] [options]\n"},
      {"grafout",
       {"p.cvt", "/Q"},
       "FATAL: unable to open file\nGRAFOUT [/?] input [output] [options]\n"},
      {"fontin",
       {"p.bdf"},
       "FATAL: unable to open file [p.bdf]\nFONTIN [/?] font... [output] [options]\n"},
      {"prosin",
       {"p.txt"},
       "FATAL: unable to open file p.txt\nPROSIN [/?] text... [output] [options]\n"},
      {"yank", {"p.d64"}, "FATAL: open file\nYANK [/?] image filename [options]\n"},
      {"imgview", {"p.d64"}, "FATAL: open file\nIMGVIEW [/?] image\n"},
      {"catalog",
       {"p.d64"},
       "FATAL: unable to open file p.d64\nCATALOG [/?] source... [options]\n"},
      {"stash", {"p.d64", "/C"}, "FATAL: open file\nSTASH [/?] image [file...] [options]\n"},
      // A copy named conv reads conv.CFG, here and in its own folder: both a pipe.
      {"conv",
       {"*"},
       "FATAL: unable to open configuration file\nDISPATCH [/?] filename [batch] [options]\n"},
  };
  TempDir dir;
  for (const char* pipe : {"p.cvt", "p.d64", "conv.CFG", "p.bdf", "p.txt"}) {
    ASSERT_EQ(mkfifo((dir / pipe).c_str(), 0600), 0);
  }
  std::filesystem::copy_file(ToolPath("dispatch"), dir / "conv");
  std::filesystem::permissions(dir / "conv", std::filesystem::perms::owner_all);
  for (const Case& c : cases) {
    std::string program = c.program == std::string("conv") ? dir / "conv" : ToolPath(c.program);
    RunResult r = RunProgram(program, c.args, {.cwd = dir.path(), .timeoutSeconds = 10});
    EXPECT_EQ(r.exitCode, 2) << c.program;
    EXPECT_EQ(r.err, c.message) << c.program;
    EXPECT_EQ(r.out, "") << c.program;
  }
}

// A BDF font of every printable character, 8 x 16: a GEOS font of 1,720 bytes.
std::string FullBdf() {
  std::string bdf =
      "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 1\nFAMILY_NAME \"Full\"\n"
      "ENDPROPERTIES\nCHARS 95\n";
  for (int c = 32; c <= 126; ++c) {
    bdf += "STARTCHAR c\nENCODING " + std::to_string(c) + "\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
    for (int y = 0; y < 16; ++y) bdf += "A5\n";
    bdf += "ENDCHAR\n";
  }
  return bdf + "ENDFONT\n";
}

// A write that fails part of the way (a full disk) leaves no output that
// looks whole: the file is absent, or the old one of its name as it was.
TEST(BaselineTest, FullDiskLeavesNoHalfWrittenOutput) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* output;  // the output's name
    int exitCode;
    std::string message;  // all of standard error
  };
  DiskBuilder disk;
  disk.AddPlain("DATA", 0x81, Pattern(5000));
  std::string text;
  for (int i = 0; i < 400; ++i) text += "A line of text that fills the page. ";
  const Case cases[] = {
      {"yank",
       {"disk.d64", "/O"},
       "DATA.SEQ",
       2,
       "FATAL: unable to write DATA.SEQ [File too large]\n"},
      {"prosout",
       {"text", "out"},
       "out.TXT",
       3,
       "FATAL: unable to write out.TXT [File too large]\n"},
      {"prosout",
       {"text", "out.htm"},
       "out.htm",
       3,
       "FATAL: unable to write out.htm [File too large]\n"},
      {"prosout",
       {"text", "out.rtf"},
       "out.rtf",
       3,
       "FATAL: unable to write out.rtf [File too large]\n"},
      {"fontout",
       {"font", "out"},
       "out.FNT",
       3,
       "FATAL: unable to write out.FNT [File too large]\n"},
      {"fontin",
       {"font.bdf", "out.CVT", "/O"},
       "out.CVT",
       3,
       "FATAL: unable to write out.CVT [File too large]\n"},
      {"prosin",
       {"long.txt", "out.CVT", "/O"},
       "out.CVT",
       3,
       "FATAL: unable to write out.CVT [File too large]\n"},
      {"dispatch",
       {"*.cvt", "conv"},
       "conv.BAT",
       3,
       "FATAL: unable to write conv.BAT [File too large]\n"},
      {"grafout",
       {"pic", "out", "/Q"},
       "out.PCX",
       3,
       "FATAL: unable to write out.PCX [File too large]\n"},
      {"grafout",
       {"pic", "out", "/Q", "/P"},
       "out.PNG",
       3,
       "FATAL: unable to write out.PNG [File too large]\n"},
  };
  for (const Case& c : cases) {
    for (bool oldOne : {false, true}) {
      SCOPED_TRACE(std::string(c.program) + (oldOne ? " over an old file" : ""));
      TempDir dir;
      WriteBytes(dir / "disk.d64", disk.Build());
      TextScrapFile().Chain(0, EncodeTextScrap(BytesOf(text))).Write(dir / "text.cvt");
      FontBuilder().Size(40, 30).Write(dir / "font.cvt");
      WriteFile(dir / "font.bdf", FullBdf());
      WriteFile(dir / "long.txt", text);
      CvtBuilder()
          .Seq()
          .Class("Photo Scrap V1.0")
          .Name("PIC")
          .Chain(0, BitmapBuilder(40, 200).Encode(ScrapStream(40, 200)).Build())
          .Write(dir / "pic.cvt");
      WriteFile(dir / "dispatch.CFG", "* \"\" echo " + std::string(200, 'x') + " %F\n");
      for (int i = 10; i < 30; ++i) CvtBuilder().Write(dir / ("file" + std::to_string(i) + ".cvt"));
      if (oldOne) WriteFile(dir / c.output, "the old file");
      std::vector<std::string> before = dir.Files();
      RunResult r = RunTool(c.program, c.args, {.cwd = dir.path(), .fileSizeLimit = 1024});
      EXPECT_EQ(r.exitCode, c.exitCode);
      EXPECT_EQ(r.err, c.message);
      EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
      EXPECT_EQ(dir.Files(), before) << "no half-written file, no temporary file";
      if (oldOne) {
        EXPECT_EQ(ReadFile(dir / c.output), "the old file");
      }
    }
  }
}

// A disk that is really full (a small tmpfs, mounted where the tests run as
// root): every tool that writes a file names it and the system's reason.
TEST(BaselineTest, ARealFullDiskNamesTheFileAndTheReason) {
  TempDir dir;
  const std::string full = dir / "full";
  std::filesystem::create_directory(full);
  if (::geteuid() != 0 ||
      std::system(("mount -t tmpfs -o size=16k tmpfs '" + full + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  struct Unmount {
    std::string at;
    ~Unmount() { (void)std::system(("umount '" + at + "'").c_str()); }
  } unmount{full};
  DiskBuilder disk;
  disk.AddPlain("DATA", 0x81, Pattern(40000));
  WriteBytes(dir / "disk.d64", disk.Build());
  FontBuilder().Size(40, 30).Size(48, 40).Write(dir / "font.cvt");
  CvtBuilder painting;
  painting.Name("MONA").Class("Paint Image V1.1");
  for (int k = 0; k < 25; ++k) {
    painting.Chain(k, PaintBuilder().Encode(PaintStripBytes(static_cast<uint8_t>(k + 1))).Build());
  }
  painting.Write(dir / "pic.cvt");
  WriteBytes(dir / "big.prg", Pattern(30000));
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int exitCode;
    std::string lastLine;
  };
  const std::string reason = " [No space left on device]\n";
  const Case cases[] = {
      {"yank", {dir / "disk.d64", "/O"}, 2, "FATAL: unable to write DATA.SEQ" + reason},
      {"fontout", {dir / "font.cvt", "out"}, 3, "FATAL: unable to write out.FNT" + reason},
      {"grafout", {dir / "pic.cvt", "out", "/Q"}, 3, "FATAL: unable to write out.PCX" + reason},
      {"stash", {"new.d64", dir / "big.prg"}, 3, "FATAL: unable to write new.d64" + reason},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    RunResult r = RunTool(c.program, c.args, {.cwd = full});
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.lastLine) << r.out;
    EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(full)) << "nothing left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(AllTools, BaselineTest, ::testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace geos::test
