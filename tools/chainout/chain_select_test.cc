#include "tools/chainout/chain_select.h"

#include <gtest/gtest.h>

#include "frame/output.h"
#include "frame/run.h"
#include "tests/support/capture.h"

namespace geos {
namespace {

TEST(ChainSelectTest, Arguments) {
  struct Case {
    std::string arg;
    int code;             // 0 accepted, 2 refused
    std::string message;  // when refused
    Selection what;
    int chain;
  };
  const Case cases[] = {
      {"0", 0, "", Selection::kChain, 0},
      {"126", 0, "", Selection::kChain, 126},
      {"$10", 0, "", Selection::kChain, 16},
      {"$7e", 0, "", Selection::kChain, 126},
      {"+5", 0, "", Selection::kChain, 5},
      {"+$A", 0, "", Selection::kChain, 10},
      {"007", 0, "", Selection::kChain, 7},
      {"i", 0, "", Selection::kInfo, 0},
      {"info", 0, "", Selection::kInfo, 0},
      {"Dir", 0, "", Selection::kDirectory, 0},
      {"d123", 0, "", Selection::kDirectory, 0},
      {"VLIR", 0, "", Selection::kVlir, 0},
      {"127", 2, "number out of range", Selection::kChain, 0},
      {"70000", 2, "number out of range", Selection::kChain, 0},
      {"65536", 2, "number out of range", Selection::kChain, 0},
      {"2147483647", 2, "number out of range", Selection::kChain, 0},
      {"2147483648", 2, "number out of range", Selection::kChain, 0},
      {"999999999999", 2, "number out of range", Selection::kChain, 0},
      {"99999999999999999999999999", 2, "number out of range", Selection::kChain, 0},
      {"$FFFFFFFF", 2, "number out of range", Selection::kChain, 0},
      {"$FFFFFFFFFFFFFFFFFFFF", 2, "number out of range", Selection::kChain, 0},
      {"99999999999x", 2, "no number", Selection::kChain, 0},
      {"12a", 2, "no number", Selection::kChain, 0},
      {"$", 2, "no number", Selection::kChain, 0},
      {"+", 2, "no number", Selection::kChain, 0},
      {"", 2, "no number", Selection::kChain, 0},
      {"++1", 2, "no number", Selection::kChain, 0},
      {"$1g", 2, "no number", Selection::kChain, 0},
      {"1 ", 2, "no number", Selection::kChain, 0},
  };
  for (const Case& c : cases) {
    std::string out;
    test::CaptureOutput(out);
    StartFrame();
    ChainSelect got;
    int code = RunTool([&] { got = SelectPart(c.arg); });
    SetOutputSink({});
    EXPECT_EQ(code, c.code) << c.arg;
    if (c.code == 0) {
      EXPECT_EQ(got.what, c.what) << c.arg;
      EXPECT_EQ(got.chain, c.chain) << c.arg;
    } else {
      EXPECT_EQ(out, "FATAL: " + c.message + "\n") << c.arg;
    }
  }
}

}  // namespace
}  // namespace geos
