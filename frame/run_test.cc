#include "frame/run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <utility>

#include "frame/output.h"
#include "frame/text.h"
#include "tests/support/capture.h"

namespace geos {
namespace {

const UsageScreen kLanguageUsage{
    .versionText = "PEEKHEAD  Version 0.3",
    .description = "  Show the info chain of a GEOS file",
    .languageMark = true,
    .usageLine = "PEEKHEAD [/?] filename [options]",
    .lines = {"  filename    GEOS file"},
};

const UsageScreen kPlainUsage{
    .versionText = "CHAINOUT  Version 0.3  Output a chain of a GEOS file",
    .usageLine = "CHAINOUT [/?] filename number [options]",
    .lines = {"  filename    GEOS file", "    /D          output an dump"},
};

struct Outcome {
  int code;
  std::string out;
  // Stays empty when ReadCommandLine throws, since the assignment is then not reached.
  std::vector<std::string> positional;
};

// Runs the frame in-process with standard output captured.
Outcome RunFrame(const std::vector<std::string>& args, const UsageScreen& usage = kLanguageUsage,
                 std::size_t maxPositional = 1, const std::function<void()>& after = {}) {
  Outcome o{};
  test::CaptureOutput(o.out);
  StartFrame();
  StartLanguage();
  o.code = RunTool([&] {
    o.positional = ReadCommandLine({.usage = &usage,
                                    .languageOptions = usage.languageMark,
                                    .maxPositional = maxPositional,
                                    .option = [](char c) { return c == 'D' || c == 'F'; }},
                                   args);
    if (after) after();
  });
  FlushOutput();
  SetOutputSink({});
  return o;
}

TEST(RunTest, UsageScreenLayoutWithLanguageLines) {
  Outcome o = RunFrame({"/?"});
  EXPECT_EQ(o.code, kExitUsage);
  EXPECT_EQ(o.out, "PEEKHEAD  Version 0.3uk  Show the info chain of a GEOS file\n" +
                       SecondUsageLine() +
                       "\n\nPEEKHEAD [/?] filename [options]\n\n  filename    GEOS file\n"
                       "    /G          german\n    /E          english [default]\n");
}

TEST(RunTest, UsageScreenWithoutLanguage) {
  // Lower case and "-" work like "/H", because the letter is raised to upper case before it is
  // compared.
  Outcome o = RunFrame({"-h"}, kPlainUsage);
  EXPECT_EQ(o.code, kExitUsage);
  EXPECT_EQ(o.out, "CHAINOUT  Version 0.3  Output a chain of a GEOS file\n" + SecondUsageLine() +
                       "\n\nCHAINOUT [/?] filename number [options]\n\n"
                       "  filename    GEOS file\n    /D          output an dump\n");
}

TEST(RunTest, CommandLineOutcomes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string firstLine;  // of the output
  };
  const std::string usage = "PEEKHEAD [/?] filename [options]";
  // Arguments are read left to right and the first one that ends the run decides: "/X" before "/?"
  // is fatal, the reverse shows the screen. "/G" alone is accepted but brings no name, so the
  // screen follows. In "/GX" G is taken and X refused, and the message shows the whole argument as
  // typed.
  const Case cases[] = {
      {{}, kExitUsage, "PEEKHEAD  Version 0.3uk  Show the info chain of a GEOS file"},
      {{"/G"}, kExitUsage, "PEEKHEAD  Version 0.3uk  Show the info chain of a GEOS file"},
      {{"/X", "/?"}, kExitFatal, "FATAL: unknown option /X"},
      {{"/?", "/X"}, kExitUsage, "PEEKHEAD  Version 0.3uk  Show the info chain of a GEOS file"},
      {{"/GX"}, kExitFatal, "FATAL: unknown option /GX"},
      {{"-"}, kExitFatal, "FATAL: unknown option -"},
      {{"/"}, kExitFatal, "FATAL: unknown option /"},
      {{"a", "b"}, kExitFatal, "FATAL: too many arguments"},
      {{"a", "b", "/?"}, kExitFatal, "FATAL: too many arguments"},
      {{"-1"}, kExitFatal, "FATAL: unknown option -1"},
      {{"/d", "a"}, kExitDone, ""},
      {{"/dGX"}, kExitFatal, "FATAL: unknown option /dGX"},
  };
  for (const Case& c : cases) {
    Outcome o = RunFrame(c.args);
    EXPECT_EQ(o.code, c.code);
    std::string first = o.out.substr(0, o.out.find('\n'));
    EXPECT_EQ(first, c.firstLine);
    if (c.code == kExitFatal) {
      // A refused command line prints the message and the usage line, not the whole screen.
      EXPECT_EQ(o.out, c.firstLine + "\n" + usage + "\n");
    }
  }
}

TEST(RunTest, HostPathsArePositional) {
  struct Case {
    std::string arg;
    bool option;
  };
  for (Case c : {Case{"/tmp/x", false}, Case{"/x.cvt", false}, Case{"/QN2", true}, Case{"/?", true},
                 Case{"-v", true}, Case{"-x/y", true}, Case{"/", true}, Case{"photo", false}}) {
    EXPECT_EQ(IsOptionArgument(c.arg), c.option) << c.arg;
  }
  Outcome o = RunFrame({"/tmp/photo.cvt"});
  EXPECT_EQ(o.code, kExitDone);
  ASSERT_EQ(o.positional.size(), 1u);
  EXPECT_EQ(o.positional[0], "/tmp/photo.cvt");
}

// "--" ends the options: the names after it are positional whatever they
// begin with, the long words and a second "--" included.
TEST(RunTest, DoubleDashEndsTheOptions) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> positional;
    std::string out;
  };
  const Case cases[] = {
      {{"--", "---INFO-.CVT"}, kExitDone, {"---INFO-.CVT"}, ""},
      {{"/d", "--", "-x", "/?"}, kExitDone, {"-x", "/?"}, ""},
      {{"--", "--help", "--"}, kExitDone, {"--help", "--"}, ""},
      {{"a", "--", "/G"}, kExitDone, {"a", "/G"}, ""},
      {{"--"}, kExitUsage, {}, ""},
      {{"--", "a", "b", "c"}, kExitFatal, {}, "FATAL: too many arguments\n"},
      {{"-x", "--", "a"}, kExitFatal, {}, "FATAL: unknown option -x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome o = RunFrame(c.args, kLanguageUsage, 2);
    EXPECT_EQ(o.code, c.code);
    if (c.code == kExitDone) {
      EXPECT_EQ(o.positional, c.positional);
    }
    if (c.code == kExitFatal) {
      EXPECT_EQ(o.out, c.out + "PEEKHEAD [/?] filename [options]\n");
    }
  }
  int language = -1;
  // After "--" the argument is stored as typed and its letters are not looked at, so the language
  // stays as StartLanguage set it.
  RunFrame({"--", "/G"}, kLanguageUsage, 1, [&] { language = CurrentLanguage(); });
  EXPECT_EQ(language, kEnglish) << "a name, not the option";
}

TEST(RunTest, LanguageOptionsActInOrder) {
  int language = -1;
  RunFrame({"/gE", "f"}, kLanguageUsage, 1, [&] { language = CurrentLanguage(); });
  EXPECT_EQ(language, kEnglish);
  // An option after the name still counts, since the whole line is read before the body runs.
  RunFrame({"/e", "f", "-G"}, kLanguageUsage, 1, [&] { language = CurrentLanguage(); });
  EXPECT_EQ(language, kGerman);
}

TEST(RunTest, FatalPrintsUsageLineOnlyWhileArmed) {
  Outcome before = RunFrame({"f"}, kLanguageUsage, 1, [] { Fatal("unable to open file"); });
  EXPECT_EQ(before.code, kExitFatal);
  EXPECT_EQ(before.out, "FATAL: unable to open file\nPEEKHEAD [/?] filename [options]\n");
  Outcome after = RunFrame({"f"}, kLanguageUsage, 1, [] {
    ClearUsageLine();
    Fatal("read");
  });
  EXPECT_EQ(after.out, "FATAL: read\n");
}

TEST(RunTest, ErrorLinesAndTheFatalEnd) {
  Outcome o = RunFrame({"f"}, kLanguageUsage, 1, [] {
    ClearUsageLine();
    PrintErrorLine("second");
    PrintErrorLine("");
    Message("plain");
    PrintErrorLine(std::string(400, 'y'));
    Fatal("bad size");
  });
  EXPECT_EQ(o.code, kExitFatal);
  EXPECT_EQ(o.out, "ERROR: second\nERROR: \nplain\nERROR: " + std::string(255, 'y') +
                       "\nFATAL: bad size\n");
}

TEST(RunTest, LongMessagesAreCut) {
  Outcome o = RunFrame({"f"}, kLanguageUsage, 1, [] {
    ClearUsageLine();
    // The limit of 255 holds for the message alone; "FATAL: " is put in front after the cut.
    Fatal(std::string(400, 'x'));
  });
  EXPECT_EQ(o.out, "FATAL: " + std::string(255, 'x') + "\n");
}

TEST(RunTest, InternalFailuresAndHeap) {
  // The number is printed in decimal, unit and code as four hex digits. The usage line is armed
  // here, but an internal failure does not print it.
  Outcome o = RunFrame({"f"}, kLanguageUsage, 1, [] { RaiseInternal(100, 0x0001, 0x02A3); });
  EXPECT_EQ(o.code, kExitInternal);
  EXPECT_EQ(o.out, "FATAL: INTERN [Run-time error 100 at 0001:02A3]\n");
  Outcome heap = RunFrame({"f"}, kLanguageUsage, 1, [] { throw std::bad_alloc(); });
  EXPECT_EQ(heap.code, kExitHeap);
  EXPECT_EQ(heap.out, "FATAL: Heap overflow\n");
}

TEST(RunTest, LastWordsOfAFailureBeginALineOfTheirOwn) {
  struct Case {
    const char* what;
    std::function<void()> body;
    int code;
    std::string out;
  };
  const Case cases[] = {
      {"fatal after a progress line",
       [] {
         WriteText("MONA ..");
         Fatal("#1 has wrong size");
       },
       kExitFatal, "MONA ..\nFATAL: #1 has wrong size\n"},
      {"fatal after a whole line",
       [] {
         Message("MONA");
         Fatal("x");
       },
       kExitFatal, "MONA\nFATAL: x\n"},
      {"internal failure after a prompt",
       [] {
         WriteText(" TR SK :");
         RaiseInternal(100, 1, 2);
       },
       kExitInternal, " TR SK :\nFATAL: INTERN [Run-time error 100 at 0001:0002]\n"},
      {"heap after bytes",
       [] {
         WriteBytes(std::vector<uint8_t>{'a'});
         throw std::bad_alloc();
       },
       kExitHeap, "a\nFATAL: Heap overflow\n"},
      {"a normal end leaves the line as it is", [] { WriteText("open"); }, kExitDone, "open"},
      {"the usage screen too",
       [] {
         WriteText("open");
         ShowUsage();
       },
       kExitUsage, "open"},
  };
  for (const Case& c : cases) {
    Outcome o = RunFrame({"f"}, kLanguageUsage, 1, [&] {
      ClearUsageLine();
      c.body();
    });
    EXPECT_EQ(o.code, c.code) << c.what;
    EXPECT_EQ(o.out.substr(0, c.out.size()), c.out) << c.what;
    if (c.code != kExitUsage) {
      EXPECT_EQ(o.out, c.out) << c.what;
    }
  }
}

TEST(RunTest, FailedWriteToStandardOutputIsInternal) {
  SetOutputSink([](std::string_view) {
    errno = ENOSPC;
    return false;
  });
  StartFrame();
  // The message only waits in the buffer; the sink is called by the flush at the end of RunTool.
  // It refuses the bytes, and it refuses the text of the internal failure as well, which EndWith
  // absorbs while keeping code 3.
  int code = RunTool([] { Message("report"); });
  SetOutputSink({});
  EXPECT_EQ(code, kExitInternal);
}

// Each stream into a sink of its own, in one log of (stream, bytes) so that
// the order of the writes shows.
struct Streams {
  std::string out, err;
  std::vector<std::pair<char, std::string>> writes;
  int code = -1;
};

Streams RunApart(const std::function<void()>& body, bool shared = false,
                 bool errorSinkFails = false) {
  Streams s;
  SetOutputSink([&](std::string_view b) {
    s.out.append(b);
    s.writes.emplace_back('o', std::string(b));
    return true;
  });
  SetErrorSink([&](std::string_view b) {
    s.err.append(b);
    s.writes.emplace_back('e', std::string(b));
    return !errorSinkFails;
  });
  SetStandardStreamsShared(shared);
  StartFrame();
  StartLanguage();
  s.code = RunTool([&] {
    const std::vector<std::string> args{"f"};
    ReadCommandLine({.usage = &kLanguageUsage, .languageOptions = true}, args);
    body();
  });
  SetErrorSink({});
  SetOutputSink({});
  SetStandardStreamsShared(false);
  return s;
}

// FATAL, ERROR and the usage line after a FATAL are diagnostics; the
// report, the usage screen and the answers to --help and --version are not.
TEST(RunTest, DiagnosticsGoToStandardErrorTheReportToStandardOutput) {
  struct Case {
    const char* what;
    std::function<void()> body;
    int code;
    std::string out, err;
  };
  const std::string usage = "PEEKHEAD [/?] filename [options]\n";
  const Case cases[] = {
      {"fatal with its usage line", [] { Fatal("unable to open file"); }, kExitFatal, "",
       "FATAL: unable to open file\n" + usage},
      {"errors between report lines",
       [] {
         ClearUsageLine();
         Message("one");
         PrintErrorLine("bad");
         Message("two");
         Fatal("worse");
       },
       kExitFatal, "one\ntwo\n", "ERROR: bad\nFATAL: worse\n"},
      {"internal failure", [] { RaiseInternal(100, 1, 2); }, kExitInternal, "",
       "FATAL: INTERN [Run-time error 100 at 0001:0002]\n"},
      {"heap", [] { throw std::bad_alloc(); }, kExitHeap, "", "FATAL: Heap overflow\n"},
      {"usage screen", [] { ShowUsage(); }, kExitUsage, "", ""},
      {"a normal end", [] { Message("report"); }, kExitDone, "report\n", ""},
  };
  for (const Case& c : cases) {
    Streams s = RunApart(c.body);
    EXPECT_EQ(s.code, c.code) << c.what;
    EXPECT_EQ(s.err, c.err) << c.what;
    if (c.code == kExitUsage) {
      EXPECT_EQ(s.out.rfind("PEEKHEAD  Version 0.3", 0), 0u) << c.what;
    } else {
      EXPECT_EQ(s.out, c.out) << c.what;
    }
  }
}

// What waits for standard output goes out before a diagnostic, so that a
// terminal showing both has them in order.
TEST(RunTest, PendingReportGoesOutBeforeADiagnostic) {
  Streams s = RunApart([] {
    ClearUsageLine();
    Message("first");
    PrintErrorLine("x");
    Message("second");
  });
  using W = std::pair<char, std::string>;
  EXPECT_EQ(s.writes, (std::vector<W>{{'o', "first\n"}, {'e', "ERROR: x\n"}, {'o', "second\n"}}));
}

// A line left open on standard output is ended before a diagnostic only
// where both streams show in one place, and there on standard error: where
// they part, the report's bytes stay as written.
TEST(RunTest, AnOpenLineIsEndedOnlyWhereTheStreamsMeet) {
  auto body = [] {
    ClearUsageLine();
    WriteText("MONA ..");
    PrintErrorLine("#1 has wrong size");
    WriteText(".");
    Fatal("#2 has wrong size");
  };
  Streams apart = RunApart(body, false);
  EXPECT_EQ(apart.out, "MONA ...");
  EXPECT_EQ(apart.err, "ERROR: #1 has wrong size\nFATAL: #2 has wrong size\n");
  Streams shared = RunApart(body, true);
  EXPECT_EQ(shared.out, "MONA ...");
  EXPECT_EQ(shared.err, "\nERROR: #1 has wrong size\n\nFATAL: #2 has wrong size\n");
  // A line the terminal's echo ended (an answer typed at a prompt) needs no end.
  Streams typed = RunApart(
      [] {
        ClearUsageLine();
        WriteText(" TR SK :");
        NoteLineEnded();
        PrintErrorLine("number expected");
      },
      true);
  EXPECT_EQ(typed.err, "ERROR: number expected\n");
}

// A diagnostic that cannot be written changes nothing else: the run goes
// on, its report is whole and its exit code is its own.
TEST(RunTest, AFailedDiagnosticChangesNothingElse) {
  Streams ok = RunApart(
      [] {
        ClearUsageLine();
        PrintErrorLine("bad");
        Message("after");
      },
      false, true);
  EXPECT_EQ(ok.code, kExitDone);
  EXPECT_EQ(ok.out, "after\n");
  Streams fatal = RunApart([] { Fatal("x"); }, false, true);
  EXPECT_EQ(fatal.code, kExitFatal);
}

// A failed write of the report is said on standard error (the usage screen
// too); the failure of a FATAL run's report keeps the FATAL code and line.
TEST(RunTest, FailedReportIsSaidOnStandardError) {
  for (bool fatal : {false, true}) {
    std::string err;
    SetOutputSink([](std::string_view) {
      errno = ENOSPC;
      return false;
    });
    SetErrorSink([&](std::string_view b) {
      err.append(b);
      return true;
    });
    StartFrame();
    int code = RunTool([&] {
      Message("report");
      if (fatal) Fatal("late");
    });
    SetErrorSink({});
    SetOutputSink({});
    EXPECT_EQ(code, fatal ? kExitFatal : kExitInternal);
    EXPECT_EQ(err, fatal ? "FATAL: late\n" : "FATAL: INTERN [Run-time error 101 at 0003:001C]\n");
  }
}

// Diagnostics have a character set of their own, and host bytes pass
// unchanged as in the report.
TEST(RunTest, DiagnosticsInTheirOwnCharacterSet) {
  std::string out, err;
  test::CaptureOutput(out);
  SetErrorSink([&](std::string_view b) {
    err.append(b);
    return true;
  });
  SetErrorCharset(Charset::kUtf8);
  WriteText("\xB2");
  WriteDiagnostic("ERROR: \xB2 " + MarkHostBytes("Gr\xC3\xBC\xC3\x9F"
                                                 "e"));
  FlushOutput();
  SetErrorSink({});
  SetOutputSink({});
  EXPECT_EQ(out, "\xB2") << "the report keeps its own set";
  EXPECT_EQ(err,
            "ERROR: \xE2\x96\x93 Gr\xC3\xBC\xC3\x9F"
            "e\n");
}

// A letter followed by ":" takes the rest of its argument as its value;
// letters before it in the group are read as usual, a ":" after a letter
// without a value is an unknown option.
TEST(RunTest, ValueOptionTakesTheRestOfItsArgument) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string values;  // what the tool's value option saw
    std::string out;
  };
  const Case cases[] = {
      {{"a", "-N:GAMES,G1"}, kExitDone, "N=GAMES,G1;", ""},
      {{"/dN:x:y", "a"}, kExitDone, "N=x:y;", ""},
      {{"a", "-n:"}, kExitDone, "N=;", ""},
      {{"a", "-D:x"},
       kExitFatal,
       "",
       "FATAL: unknown option -D:x\nPEEKHEAD [/?] filename [options]\n"},
      {{"a", "-N"}, kExitFatal, "", "FATAL: unknown option -N\nPEEKHEAD [/?] filename [options]\n"},
  };
  for (const Case& c : cases) {
    Outcome o{};
    std::string values;
    test::CaptureOutput(o.out);
    StartFrame();
    StartLanguage();
    o.code = RunTool([&] {
      ReadCommandLine({.usage = &kLanguageUsage,
                       .option = [](char letter) { return letter == 'D'; },
                       .valueOption =
                           [&](char letter, std::string_view value) {
                             if (letter != 'N') return false;
                             values += std::string(1, letter) + "=" + std::string(value) + ";";
                             return true;
                           }},
                      c.args);
    });
    FlushOutput();
    SetOutputSink({});
    EXPECT_EQ(o.code, c.code) << ::testing::PrintToString(c.args);
    EXPECT_EQ(values, c.values) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.out, c.out) << ::testing::PrintToString(c.args);
  }
}

// A count letter takes the digits right after it; digits anywhere else and
// a count the tool refuses are unknown options, read in their turn like any
// other letter (so before a later /?).
TEST(RunTest, CountOptionTakesTheDigitsAfterItsLetter) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string counts;  // what the tool's count option took
    std::string out;
  };
  const std::string usage = "PEEKHEAD [/?] filename [options]\n";
  const Case cases[] = {
      {{"a", "/J"}, kExitDone, "J=;", ""},
      {{"a", "-j8"}, kExitDone, "J=8;", ""},
      {{"/DJ12D", "a"}, kExitDone, "J=12;", ""},
      {{"a", "/J2", "/J"}, kExitDone, "J=2;J=;", ""},
      {{"a", "/J0"}, kExitFatal, "", "FATAL: unknown option /J0\n" + usage},
      {{"a", "/8"}, kExitFatal, "", "FATAL: unknown option /8\n" + usage},
      {{"a", "/D8"}, kExitFatal, "", "FATAL: unknown option /D8\n" + usage},
      {{"a", "/J0", "/?"}, kExitFatal, "", "FATAL: unknown option /J0\n" + usage},
      {{"a", "--", "/J5"}, kExitDone, "", ""},
  };
  for (const Case& c : cases) {
    Outcome o{};
    std::string counts;
    test::CaptureOutput(o.out);
    StartFrame();
    StartLanguage();
    o.code = RunTool([&] {
      ReadCommandLine({.usage = &kLanguageUsage,
                       .maxPositional = 2,
                       .option = [](char letter) { return letter == 'D'; },
                       .countOption =
                           [&](char letter, std::string_view digits) {
                             if (letter != 'J' || digits == "0") return false;
                             counts += "J=" + std::string(digits) + ";";
                             return true;
                           }},
                      c.args);
    });
    FlushOutput();
    SetOutputSink({});
    EXPECT_EQ(o.code, c.code) << ::testing::PrintToString(c.args);
    EXPECT_EQ(counts, c.counts) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.out, c.out) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace geos
