// Arbitrary bytes as DISPATCH's configuration file: every entry's command
// list is taken apart and expanded for awkward file names in both quoting
// styles. The same bytes are then read as a converted file's header and
// dispatched through the entries, and their first line is used as a
// directory search pattern.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz.h"
#include "host/dirsearch.h"
#include "tools/dispatch/config.h"
#include "tools/dispatch/dispatcher.h"

namespace {

const char* const kNames[] = {"PAINT.CVT", "C:\\GEOS\\x y.cvt", "d/it's $(x);.CVT", "noext", ""};

void ExpandAll(geos::QuoteStyle style) {
  for (const geos::ConfigEntry& entry : geos::ConfigEntries()) {
    for (const char* name : kNames) {
      std::string list = entry.commands;
      while (!geos::TakeCommand(list, name, style).empty()) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int parsed = geos::fuzz::RunQuietly([&] { geos::ParseConfiguration(text); });
  if (parsed != 0) {
    geos::fuzz::RunQuietly([] { geos::ParseConfiguration("* \"\" a %F;b %B%E\n* \"geo\" c %N\n"); });
  }
  geos::fuzz::RunQuietly([] {
    ExpandAll(geos::QuoteStyle::kShell);
    ExpandAll(geos::QuoteStyle::kBatch);
  });
  std::string path = geos::fuzz::WriteInputFile(data, size, "input.cvt");
  geos::fuzz::RunQuietly([&] {
    geos::InfoBlock info{};
    if (!geos::ReadConvertedHeader(path, info)) return;
    for (std::string cmd = geos::FirstCommand(info, path); !cmd.empty(); cmd = geos::NextCommand(1)) {
    }
  });
  std::string_view pattern = text.substr(0, text.find('\n'));
  for (const char* name : kNames) geos::MatchesDosPattern(pattern, name);
  return 0;
}
