#include "tools/common/tool_main.h"

#include "frame/charset.h"
#include "frame/output.h"
#include "frame/run.h"
#include "host/locale.h"
#include "host/streams.h"

namespace geos {
namespace {

// UTF-8 only on a terminal whose locale uses it (or when GEOS_CHARSET or
// GEOS_STDOUT_CHARSET says so); asked once, when the first text goes out.
Charset TerminalCharset() {
  bool terminal = StandardOutputIsTerminal();
  return ChooseCharset(StandardOutputChoice(), terminal, terminal && LocaleUsesUtf8());
}

// The same for diagnostics, asked at the first one (GEOS_CHARSET, else
// GEOS_STDERR_CHARSET).
Charset ErrorTerminalCharset() {
  bool terminal = StandardErrorIsTerminal();
  return ChooseCharset(StandardErrorChoice(), terminal, terminal && LocaleUsesUtf8());
}

}  // namespace

int RunToolMain(int argc, char** argv, const ToolBody& run) {
  if (PrepareStandardStreams()) SetStandardOutputClosed();
  SetStandardOutputCharsetChooser(TerminalCharset);
  SetStandardErrorCharsetChooser(ErrorTerminalCharset);
  SetStandardStreamsShared(StandardStreamsShared());
  std::vector<std::string> args = ArgumentsOf(argc, argv);
  return RunTool([&] { run(args); });
}

}  // namespace geos
