// Work items run side by side in child processes, up to a bound at once;
// what each one writes on its standard output and error is held back and
// passed on whole, item after item, in the items' order, so the report
// reads as if they had run one after the other. What an item does is the
// caller's; how many processors there are is asked here too.
#pragma once

#include <cstddef>
#include <functional>

namespace geos {

struct OrderedRun {
  std::size_t items = 0;
  std::size_t jobs = 1;  // at most this many items at once (0 counts as 1)
  // Runs in a child process and returns the item's exit code. A child
  // runs one item after another (at most `jobs` children, each forked
  // from us once), so what an item changes in its process's memory is
  // there for the later items of that process; an item that ends its
  // process (exit, a signal) ends with that code, and the next items go to
  // a new child. Standard input is /dev/null and there is no controlling
  // terminal, so nothing an item starts can read the terminal or change
  // its modes; standard output and error are pipes back to us, the item's
  // own (one pipe when ours are the same file, a terminal for instance, so
  // their lines stay interleaved), which close when it returns.
  std::function<int(std::size_t)> work;
  // Called here, in this process, when an item's output has been passed
  // on, item after item in order (a progress line); may be empty.
  std::function<void(std::size_t)> passed;
};

struct OrderedOutcome {
  // The exit code of the first item, in order, that did not end with 0;
  // the items after it were stopped and their output dropped, as a run one
  // at a time would have ended there. 0 when every item ended with 0.
  int code = 0;
  int writeError = 0;  // the errno of a failed write of ours, else 0
  int startError = 0;  // the errno when no item could be started at all
};

// Runs the items and passes their output on. A SIGINT, SIGTERM, SIGHUP or
// SIGQUIT meanwhile (one that is not ignored) goes on to every running
// item and its commands; when they have ended, this process ends by the
// same signal (through the handler it had before, if any, which a stop
// signal reaches as it would have without the run). A second one sends
// SIGKILL to what still runs.
OrderedOutcome RunOrdered(const OrderedRun& run);

// The processors this process may run on (its affinity mask), at least 1.
std::size_t UsableProcessorCount();

}  // namespace geos
