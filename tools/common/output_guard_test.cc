#include "tools/common/output_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "frame/failure.h"
#include "frame/run.h"

namespace geos {
namespace {

// What the guard calls and what reaches its caller, for each way the
// writing ends.
TEST(OutputGuardTest, FatalKeepsTheOutputAnyOtherFailureRemovesIt) {
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string calls;   // "a" abandon, "d" discard
    std::string caught;  // what the caller catches; empty: nothing
  };
  const Case cases[] = {
      {"done", [] {}, "", ""},
      {"fatal", [] { Fatal("no text file"); }, "a", "exit 2"},
      {"internal failure", [] { RaiseInternal(kWriteFault, kUnitFiles, 0); }, "d", "internal"},
      {"memory", [] { throw std::bad_alloc(); }, "d", "memory"},
  };
  for (const Case& c : cases) {
    std::string calls, caught;
    try {
      GuardOutput(
          c.write, [&] { calls += "a"; }, [&] { calls += "d"; });
    } catch (const ToolExit& e) {
      caught = "exit " + std::to_string(e.code);
    } catch (const InternalFailure&) {
      caught = "internal";
    } catch (const std::bad_alloc&) {
      caught = "memory";
    }
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_EQ(caught, c.caught) << c.what;
  }
}

}  // namespace
}  // namespace geos
