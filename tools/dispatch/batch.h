// The batch file DISPATCH writes instead of running the commands: one
// section per converted file that does what the dispatcher does at run time
// (go on with the entry while each command succeeds, else go to the next
// matching entry). Two kinds: the DOS batch file, whose ERRORLEVEL tests and
// labels do it, with CR LF line ends; and, for a name ending in ".sh", a
// POSIX shell script, where each entry is a group of commands joined by &&
// and the entries are joined by ||, with LF line ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/files.h"

#include "tools/dispatch/quote.h"

namespace geos {

// True for a name whose extension is ".sh" in any letter case.
bool IsShellScriptName(std::string_view name);

class Dispatcher;

class BatchFile {
 public:
  // Creates the file, which replaces one of its name when it is closed
  // whole; fatal "unable to create file " + name.
  // A batch file unless verbose turns the echo off in its first line; a
  // shell script begins with "#!/bin/sh", is made executable and, when
  // verbose, has the shell show each command ("set -x"). BatchLabel := 1.
  BatchFile(const std::string& name, bool verbose);

  // How the commands written into the file quote file names: for the batch
  // file's interpreter, or for the shell.
  QuoteStyle BatchQuoting() const;

  // One file's section, from its first command on (the others come from
  // the dispatcher's NextCommand); unless verbose it first shows the file's
  // name ("ECHO", or printf in a script). Its labels carry the current
  // BatchLabel, which then grows. A name holding a line break cannot be
  // quoted on one batch line (the interpreter would run the rest of the
  // name as a command of its own): such a file gets the message "name
  // cannot go into a batch file [line break]" and no section. The shell's
  // single quotes hold any name.
  void WriteBatchSection(Dispatcher& dispatcher, std::string command, const std::string& fileName);

  void CloseBatch();
  // After a failure: no batch file is left, an old one of its name stays.
  void DiscardBatch();

  uint32_t BatchLabel() const { return label_; }

 private:
  enum class BatchKind { kDos, kShell };
  using SectionEntries = std::vector<std::vector<std::string>>;

  void WriteBatchLine(const std::string& text);
  void WriteDosSection(const SectionEntries& entries, const std::string& fileName);
  void WriteShellSection(const SectionEntries& entries, const std::string& fileName);

  std::unique_ptr<OutputFile> file_;
  BatchKind kind_ = BatchKind::kDos;
  bool verbose_ = false;
  uint32_t label_ = 0;
};

}  // namespace geos
