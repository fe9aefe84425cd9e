// The dispatcher: reads the GEOS type and class of one converted file,
// picks the commands of the matching configuration entries in turn (the
// next matching entry when a command fails) and runs them, each as
// command_words.h starts it. Writing them into a batch file instead is
// batch.h's; the configuration table is config.h's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cvt/layout.h"
#include "tools/dispatch/config.h"

namespace geos {

class HostFile;

// Checks blocks 0 and 1 of fileName and hands out block 1; the file is read
// as every tool reads a converted file (input/: gzipped, in a PC64 file).
// On a fault it writes its message ("unable to open file ", "not a
// formatted GEOS file V1.0", "file too short", or the input's fault such
// as "corrupt gzip data [...]") and returns false.
bool ReadConvertedHeader(const std::string& fileName, InfoBlock& info);
// The same checks on a file open for reading, a file of bytes in memory
// too; it is closed after.
bool ReadConvertedHeader(std::unique_ptr<HostFile> file, InfoBlock& info);

// The class of the info block (cvt/signature.h) as host text in the current
// language.
std::string FileClassOf(const InfoBlock& info);

bool EntryMatches(const ConfigEntry& entry, int fileType, std::string_view fileClass);

// The commands of the configuration's table for one file after another:
// the file being dispatched and where its entry search stands.
class Dispatcher {
 public:
  explicit Dispatcher(std::vector<ConfigEntry> table) : table_(std::move(table)) {}

  const std::vector<ConfigEntry>& Entries() const { return table_; }

  // How FirstCommand and NextCommand quote the file name into commands.
  void SetCommandQuoting(QuoteStyle style) { quoting_ = style; }

  // The first command for the file: of the first matching entry; empty when
  // no entry matches or that entry has no command.
  std::string FirstCommand(const InfoBlock& info, const std::string& fileName);

  // code 0: the next command of the same entry (empty when it is done);
  // any other code: the first command of the next matching entry (empty
  // when none is left).
  std::string NextCommand(uint16_t code);

  // Runs command and those that follow it by the rule of NextCommand, each
  // shown first when verbose. Fatal "dos error #N" when the interpreter
  // cannot be started.
  void RunCommands(std::string command, bool verbose);

 private:
  std::vector<ConfigEntry> table_;
  std::string fileName_;
  int fileType_ = 0;
  std::string fileClass_;
  std::size_t nextEntry_ = 0;  // where the search for the next matching entry starts
  std::string pendingCommands_;
  QuoteStyle quoting_ = QuoteStyle::kShell;
};

}  // namespace geos
