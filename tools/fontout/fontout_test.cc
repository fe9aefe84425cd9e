#include "tools/fontout/fontout.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tests/support/font_builder.h"
#include "tests/support/runner.h"
#include "tests/support/capture.h"
#include "tools/common/clean_slate.h"

namespace geos {
namespace {

using test::FontBuilder;

struct Outcome {
  int code;
  std::string out;
};

// The whole tool in-process, standard output captured.
Outcome RunInProcess(const std::vector<std::string>& args) {
  Outcome o{};
  test::CaptureOutput(o.out);
  o.code = RunTool([&] { RunFontout(args); });
  // Flushed while the capture is still in place; afterwards the sink and the faults are reset, so
  // that neither reaches the next run.
  FlushOutput();
  SetOutputSink({});
  ClearFileFaults();
  return o;
}

TEST(FontoutTest, TitleIsFileNameAndFontIdInTheCurrentLanguage) {
  test::Bytes font = FontBuilder().Name("Ba[ern~").Id(65535).Size(1, 0).Build();
  struct Case {
    int language;
    std::string title;
  };
  const Case cases[] = {{kEnglish, "Ba[ern~[65535]"},
                        {kGerman,
                         "Ba\x8E"
                         "ern\xE1[65535]"}};
  for (const Case& c : cases) {
    StartCleanSlate();
    SetLanguage(c.language);
    ConvertedFile file("F.CVT", font);
    EXPECT_EQ(FontTitle(file), c.title);
  }
}

TEST(FontoutTest, FailedWriteToTheOutputFileIsAnInternalFailure) {
  test::TempDir dir;
  FontBuilder().Size(9, 6).Size(10, 7).Write(dir / "f.cvt");
  struct Case {
    FileOp op;
    int skip;
  };
  // The first size's block, the second's, and the close.
  const Case cases[] = {{FileOp::kWrite, 0}, {FileOp::kWrite, 1}, {FileOp::kClose, 0}};
  for (const Case& c : cases) {
    InjectFileFault(c.op, ENOSPC, c.skip);
    Outcome o = RunInProcess({dir / "f", dir / "out"});
    EXPECT_EQ(o.code, kExitInternal);
    EXPECT_EQ(o.out,
              "FATAL: unable to write " + (dir / "out.FNT") + " [No space left on device]\n");
  }
}

TEST(FontoutTest, FailedCreateIsReportedWithTheUsageLine) {
  test::TempDir dir;
  FontBuilder().Size(9, 6).Write(dir / "f.cvt");
  InjectFileFault(FileOp::kCreate, EACCES);
  Outcome o = RunInProcess({dir / "f", dir / "out"});
  EXPECT_EQ(o.code, kExitFatal);
  // The usage line is still shown because ConvertFont clears it only after the output has been
  // opened.
  EXPECT_EQ(o.out, "FATAL: unable to open output\nFONTOUT [/?] filename [output] [options]\n");
}

TEST(FontoutTest, SizesBeforeAnOversizedChainStayInTheFile) {
  // A chain larger than the reader's buffer ends the run at once; the block
  // written before it must not be lost with the run.
  test::TempDir dir;
  FontBuilder font = FontBuilder().Size(9, 6).RawChain(20, test::Bytes(kChainBufferSize + 1, 0));
  font.Write(dir / "f.cvt");
  Outcome o = RunInProcess({dir / "f", dir / "out"});
  EXPECT_EQ(o.code, kExitFatal);
  EXPECT_EQ(o.out, "FATAL: read\n");
  std::string written = test::ReadFile(dir / "out.FNT");
  EXPECT_EQ(written.substr(0, 24), "#\n# TESTFONT[17]  9:6\n#\n");
  // The closing blank lines show that the block of size 9 was finished, not cut off midway.
  EXPECT_EQ(written.substr(written.size() - 4), " \n\n\n");
}

}  // namespace
}  // namespace geos
