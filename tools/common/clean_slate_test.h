// The base of the tools' in-process test fixtures: each case starts from the
// clean slate a tool starts from, with standard output captured into `out`,
// and leaves no file open and no fault injected behind it.
#pragma once

#include "tests/support/slate_test.h"
#include "tools/common/clean_slate.h"

namespace geos::test {

class CleanSlateTest : public DiskImageTest {
 protected:
  void SetUp() override {
    DiskImageTest::SetUp();
    StartCleanSlate();
  }
};

}  // namespace geos::test
