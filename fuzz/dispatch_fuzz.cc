// Arbitrary bytes as DISPATCH's configuration file: every entry's command
// list is taken apart and expanded for awkward file names in both quoting
// styles. The same bytes are then taken as a converted file's header and
// dispatched through the entries and split as a command, and their first
// line is used as a directory search pattern. Every expanded command is
// split into words as DISPATCH does before it starts one.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz.h"
#include "host/dirsearch.h"
#include "host/files.h"
#include "tools/dispatch/command_words.h"
#include "tools/dispatch/config.h"
#include "tools/dispatch/dispatcher.h"

namespace {

const char* const kNames[] = {"PAINT.CVT", "C:\\GEOS\\x y.cvt", "d/it's $(x);.CVT", "noext", ""};

void ExpandAll(const std::vector<geos::ConfigEntry>& entries, geos::QuoteStyle style) {
  for (const geos::ConfigEntry& entry : entries) {
    for (const char* name : kNames) {
      std::string list = entry.commands;
      for (std::string cmd = geos::TakeCommand(list, name, style); !cmd.empty();
           cmd = geos::TakeCommand(list, name, style)) {
        geos::PlainCommandWords(cmd);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<geos::ConfigEntry> entries;
  int parsed = geos::fuzz::RunQuietly([&] { entries = geos::ParseConfiguration(text); });
  if (parsed != 0) {
    geos::fuzz::RunQuietly(
        [&] { entries = geos::ParseConfiguration("* \"\" a %F;b %B%E\n* \"geo\" c %N\n"); });
  }
  geos::fuzz::RunQuietly([&] {
    ExpandAll(entries, geos::QuoteStyle::kShell);
    ExpandAll(entries, geos::QuoteStyle::kBatch);
  });
  // The header check of a found file, on the same bytes.
  auto file = geos::HostFile::InMemory("in.cvt", std::vector<uint8_t>(data, data + size), true);
  geos::InfoBlock checked{};
  geos::fuzz::RunQuietly([&] { geos::ReadConvertedHeader(std::move(file), checked); });
  // The info block is where a converted file keeps it, whatever the
  // signature says, so that every input reaches the matching.
  geos::InfoBlock info{};
  if (size > geos::cvt::kInfoOffset) {
    std::copy_n(data + geos::cvt::kInfoOffset,
                std::min<std::size_t>(info.size(), size - geos::cvt::kInfoOffset), info.begin());
  }
  geos::Dispatcher dispatcher(std::move(entries));
  geos::fuzz::RunQuietly([&] {
    for (std::string cmd = dispatcher.FirstCommand(info, kNames[1]); !cmd.empty();
         cmd = dispatcher.NextCommand(1)) {
    }
  });
  // The same bytes as a command: split into words, or left to the shell.
  geos::PlainCommandWords(text);
  std::string_view pattern = text.substr(0, text.find('\n'));
  for (const char* name : kNames) geos::MatchesDosPattern(pattern, name);
  return 0;
}
