// Checks a run against the transcript a terminal would show when standard
// output and standard error both go to it: standard output must hold the
// report lines of the transcript and standard error its diagnostics, each
// stream whole and in the transcript's order (tests/support/runner.h).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/runner.h"

namespace geos::test {

inline ::testing::AssertionResult SplitAs(const RunResult& r, const std::string& transcript) {
  std::string out = ReportLines(transcript), err = DiagnosticLines(transcript);
  if (r.out == out && r.err == err) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "standard output\n  is: " << ::testing::PrintToString(r.out)
         << "\n  expected: " << ::testing::PrintToString(out)
         << "\nstandard error\n  is: " << ::testing::PrintToString(r.err)
         << "\n  expected: " << ::testing::PrintToString(err);
}

}  // namespace geos::test
