// The run frame every tool shares: fatal ends and error lines, the usage
// line and usage screen, the command-line pattern and the one place where the
// ways out become exit codes. Tool-specific options live in the tools.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/failure.h"

namespace geos {

inline constexpr int kExitDone = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitFatal = 2;
inline constexpr int kExitInternal = 3;
inline constexpr int kExitHeap = 4;

// ---- messages ------------------------------------------------------------
// Errors are values that the code which meets them returns; the tool that
// gets one either ends (Fatal) or prints its line and goes on (PrintErrorLine).
[[noreturn]] void Fatal(std::string_view text);
// An item's error line, "ERROR: " and the text (cut as every message is), on
// standard error; the run goes on.
void PrintErrorLine(std::string_view text);
void Message(std::string_view text);

void SetUsageLine(std::string_view line);
void ClearUsageLine();

// ---- usage screen --------------------------------------------------------
struct UsageScreen {
  std::string versionText;         // "PEEKHEAD  Version 0.3"
  std::string description;         // "  Show the info chain of a GEOS file"
  bool languageMark = false;       // LanguageMark between the two, and the /G /E lines
  std::string usageLine;           // "PEEKHEAD [/?] filename [options]"
  std::vector<std::string> lines;  // argument and option lines
  int languageColumn = 16;         // column of "german"/"english": 16, or 14 (GRAFOUT, FONTOUT)
};
[[noreturn]] void ShowUsage();
std::string SecondUsageLine();

// Read like any other argument, in its turn: "--help" shows the usage screen
// and "--version" its first line, both ending with exit code 0. Only these
// exact words; "--HELP" or "--he" are option groups as before.
inline constexpr std::string_view kHelpArgument = "--help";
inline constexpr std::string_view kVersionArgument = "--version";
// Ends the options: every argument after it is positional, "--" included.
inline constexpr std::string_view kEndOfOptions = "--";

// ---- command line --------------------------------------------------------
// The form of a tool's command line: which options and how many positional
// arguments it takes.
struct CommandLineForm {
  const UsageScreen* usage = nullptr;
  bool languageOptions = false;  // /E and /G
  std::size_t maxPositional = 1;
  bool ignoreExtraPositional = false;  // IMGVIEW
  // A tool's own option letter (upper case); false when the tool has no such letter.
  std::function<bool(char)> option;
  // A letter followed by ":" takes the rest of its argument as its value
  // (STASH's -N:NAME,ID); false when the tool has no such letter.
  std::function<bool(char, std::string_view)> valueOption;
  // A letter that may be followed by a decimal count (DISPATCH's /J8):
  // called with each letter and the digits right after it (empty when
  // none); true when the letter and its count are taken. False for every
  // other letter, which then goes to `option`, and for a count the tool
  // refuses ("unknown option" unless `option` takes the letter alone).
  std::function<bool(char, std::string_view)> countOption;
  // Called with each accepted positional argument (0 the first) when it is
  // read, so that a refused operand ends the tool before the arguments after it.
  std::function<void(std::size_t, const std::string&)> operand;
};

// True when the argument is an option group: begins with "/" or "-", except
// host paths ("/" followed by text holding another "/" or a ".").
bool IsOptionArgument(std::string_view arg);

// Reads the arguments left to right as the frame's pattern says and returns
// the positional ones as typed; after "--" every argument is positional. Arms the usage line first; shows the usage
// screen for no arguments, /? and /H and when no positional argument came.
std::vector<std::string> ReadCommandLine(const CommandLineForm& form,
                                         std::span<const std::string> args);

// ---- start and end --------------------------------------------------------
void StartFrame();  // empties the usage line and the usage screen

// Runs the tool's body and turns every way out into an exit code; prints the
// texts of Fatal, the usage screen, internal failures and exhausted memory.
// A tool's main makes the standard streams safe first (tools/common/tool_main.h).
int RunTool(const std::function<void()>& body);

// The arguments of main without the program's name.
std::vector<std::string> ArgumentsOf(int argc, char** argv);

// Composes the INTERN and heap messages (also used by GRAFOUT's status line).
// A failed write of a file is "unable to write NAME [reason]" instead.
std::string InternalFailureText(const InternalFailure& failure);
// "unable to write NAME [reason]" without "FATAL: "; "unable to write" when
// the failure names no file.
std::string WriteFailureText(const InternalFailure& failure);
std::string HeapOverflowText();

}  // namespace geos
