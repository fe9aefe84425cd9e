#include "tools/dispatch/batch.h"

#include <memory>
#include <span>
#include <vector>

#include "cvt/reader.h"
#include "frame/charset.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tools/dispatch/dispatcher.h"

namespace geos {

void BatchFile::WriteBatchLine(const std::string& text) {
  // Code page 437 as composed; the host bytes of a shown name as they are.
  std::string line;
  AppendInCharset(line, text, Charset::kCp437);
  line += kind_ == BatchKind::kShell ? "\n" : "\r\n";
  file_->File().Write(line);
}

namespace {

// The commands of one file's section, entry by entry, in the order the
// dispatcher would try them: an entry's commands while each succeeds, the
// next matching entry's when one fails.
std::vector<std::vector<std::string>> CollectEntries(Dispatcher& dispatcher, std::string command) {
  std::vector<std::vector<std::string>> entries;
  while (!command.empty()) {
    entries.emplace_back();
    while (!command.empty()) {
      entries.back().push_back(command);
      command = dispatcher.NextCommand(0);
    }
    command = dispatcher.NextCommand(1);
  }
  return entries;
}

// Before each command of an entry but its first, "IF ERRORLEVEL 1 GOTO L-n"
// (a failure jumps to the label before the next entry); after an entry that
// has a next one, "IF NOT ERRORLEVEL 1 GOTO endL" (its last command
// succeeded: the file is done). The name is shown by the interpreter,
// quoted like the commands' values so that nothing in it is taken as a
// command of its own.
}  // namespace

void BatchFile::WriteDosSection(const SectionEntries& entries, const std::string& fileName) {
  if (!verbose_)
    WriteBatchLine("ECHO " + QuoteValue(ShownName(fileName), QuoteStyle::kBatch) + ":");
  const std::string label = std::to_string(label_);
  int n = 1;
  bool endUsed = false;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::vector<std::string>& commands = entries[e];
    for (std::size_t c = 0; c < commands.size(); ++c) {
      if (c > 0) WriteBatchLine("IF ERRORLEVEL 1 GOTO " + label + "-" + std::to_string(n));
      WriteBatchLine(commands[c]);
    }
    if (e + 1 < entries.size()) {
      WriteBatchLine("IF NOT ERRORLEVEL 1 GOTO end" + label);
      endUsed = true;
    }
    if (commands.size() > 1) {
      WriteBatchLine(":" + label + "-" + std::to_string(n));
      ++n;
    }
  }
  if (endUsed) WriteBatchLine(":end" + label);
}

namespace {

// Each command runs in a subshell, as the dispatcher runs it in a shell of
// its own: an exit, a cd or an operator of its own stays inside it. The
// closing parenthesis goes on a line of its own after a "#", which would
// otherwise make it part of a comment.
std::string ShellCommand(const std::string& command) {
  return "( " + command + (command.find('#') == std::string::npos ? " )" : "\n)");
}

// Entries of one command list each:   ( A ) &&
//                                     ( B )
// and of several entries, each in braces and joined by ||, so that a
// failing command moves on to the next entry and a succeeding last command
// ends the file:                      {
//                                       ( A ) &&
//                                       ( B )
//                                     } || {
//                                       ( C )
//                                     }
}  // namespace

void BatchFile::WriteShellSection(const SectionEntries& entries, const std::string& fileName) {
  WriteBatchLine("");
  if (!verbose_) {
    WriteBatchLine("printf '%s\\n' " + QuoteValue(ShownName(fileName) + ":", QuoteStyle::kShell));
  }
  const bool grouped = entries.size() > 1;
  const std::string indent = grouped ? "  " : "";
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (grouped) WriteBatchLine(e == 0 ? "{" : "} || {");
    const std::vector<std::string>& commands = entries[e];
    for (std::size_t c = 0; c < commands.size(); ++c) {
      WriteBatchLine(indent + ShellCommand(commands[c]) + (c + 1 < commands.size() ? " &&" : ""));
    }
  }
  if (grouped) WriteBatchLine("}");
}

bool IsShellScriptName(std::string_view name) {
  std::string_view extension = SplitFileName(name).extension;
  return extension.size() == 3 && extension[0] == '.' && (extension[1] | 0x20) == 's' &&
         (extension[2] | 0x20) == 'h';
}

BatchFile::BatchFile(const std::string& name, bool verbose) {
  file_ = CreateConverterOutput(name);
  if (!file_) Fatal("unable to create file " + ShownName(name));
  kind_ = IsShellScriptName(name) ? BatchKind::kShell : BatchKind::kDos;
  verbose_ = verbose;
  label_ = 1;
  if (kind_ == BatchKind::kDos) {
    if (!verbose) WriteBatchLine("@ECHO=OFF");
    return;
  }
  if (!file_->File().MakeExecutable()) Fatal("unable to create file " + ShownName(name));
  WriteBatchLine("#!/bin/sh");
  WriteBatchLine("# Written by DISPATCH. Each command runs in a shell of its own; when one");
  WriteBatchLine("# fails, the commands of the next matching entry run instead.");
  if (verbose) WriteBatchLine("set -x");
}

QuoteStyle BatchFile::BatchQuoting() const {
  return kind_ == BatchKind::kShell ? QuoteStyle::kShell : QuoteStyle::kBatch;
}

void BatchFile::WriteBatchSection(Dispatcher& dispatcher, std::string command,
                                  const std::string& fileName) {
  if (kind_ == BatchKind::kDos && fileName.find_first_of("\r\n") != std::string::npos) {
    Message("name cannot go into a batch file [line break]");
    return;
  }
  const SectionEntries entries = CollectEntries(dispatcher, std::move(command));
  if (kind_ == BatchKind::kShell) {
    WriteShellSection(entries, fileName);
  } else {
    WriteDosSection(entries, fileName);
  }
  ++label_;
}

void BatchFile::CloseBatch() {
  std::unique_ptr<OutputFile> file = std::move(file_);
  if (file) file->Commit();
}

void BatchFile::DiscardBatch() { file_.reset(); }

}  // namespace geos
