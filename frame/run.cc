#include "frame/run.h"

#include <cctype>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include "frame/output.h"
#include "frame/text.h"

namespace geos {
namespace {

// The frame's state for the one run a process makes: the usage line a FATAL
// brings (set by the command line, cleared once the input is open) and the
// usage screen /? shows.
std::string usageLine;
const UsageScreen* usageScreen = nullptr;

}  // namespace

void RaiseInternal(int number, uint16_t segment, uint16_t offset) {
  throw InternalFailure{number, segment, offset};
}

void RaiseWriteFailure(const std::string& file, int err, uint16_t segment) {
  throw InternalFailure{kWriteFault, segment, static_cast<uint16_t>(err), file, std::strerror(err)};
}

void Fatal(std::string_view text) {
  // The cut is applied before the prefix is added.
  std::string lines = "FATAL: " + CutText(std::string(text)) + "\n";
  if (!usageLine.empty()) lines += usageLine + "\n";
  throw ToolExit{kExitFatal, lines};
}

void PrintErrorLine(std::string_view text) {
  WriteDiagnostic("ERROR: " + CutText(std::string(text)));
}

void Message(std::string_view text) { WriteLine(text); }

void SetUsageLine(std::string_view line) { usageLine = CutText(std::string(line)); }
void ClearUsageLine() { usageLine.clear(); }

std::string SecondUsageLine() { return "  GEOS files on the PC: converted files and disk images"; }

namespace {

std::string FirstLineOf(const UsageScreen& u) {
  return u.versionText + (u.languageMark ? LanguageMark() : "") + u.description;
}

std::string UsageScreenText() {
  std::string out;
  if (usageScreen == nullptr) return out;
  const UsageScreen& u = *usageScreen;
  out += FirstLineOf(u) + "\n";
  out += SecondUsageLine() + "\n\n";
  out += u.usageLine + "\n\n";
  for (const std::string& line : u.lines) out += line + "\n";
  if (u.languageMark) {
    auto languageLine = [&](const char* letter, const char* word, int language) {
      std::string line = std::string("    ") + letter;
      // Pads with blanks: "    /G" has 6 characters, so column 16 adds 10.
      line.resize(u.languageColumn, ' ');
      line += word;
      if (DefaultLanguage() == language) line += " [default]";
      return line + "\n";
    };
    out += languageLine("/G", "german", kGerman);
    out += languageLine("/E", "english", kEnglish);
  }
  return out;
}

// The two words every Linux program answers, asked for on purpose: the
// usage screen or its first line, and a normal end.
void AnswerLongOption(std::string_view arg) {
  if (arg == kHelpArgument) throw ToolExit{kExitDone, UsageScreenText()};
  if (arg == kVersionArgument) {
    throw ToolExit{kExitDone, usageScreen != nullptr ? FirstLineOf(*usageScreen) + "\n" : ""};
  }
}

}  // namespace

void ShowUsage() { throw ToolExit{kExitUsage, UsageScreenText()}; }

bool IsOptionArgument(std::string_view arg) {
  if (arg.empty() || (arg[0] != '/' && arg[0] != '-')) return false;
  // "/tmp/x" and "/x.cvt" are paths, "/QN2" and "/?" are options; "-x/y" stays an option because
  // only a leading "/" gets this test.
  if (arg[0] == '/' && arg.substr(1).find_first_of("/.") != std::string_view::npos) return false;
  return true;
}

std::vector<std::string> ReadCommandLine(const CommandLineForm& form,
                                         std::span<const std::string> args) {
  usageScreen = form.usage;
  SetUsageLine(form.usage != nullptr ? form.usage->usageLine : "");
  if (args.empty()) ShowUsage();
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // "--" ends the options, as for every POSIX tool: what follows is a name
    // even when it begins with "/" or "-" (YANK makes "---INFO-.CVT" of the
    // separator entries GEOS users keep in their directories).
    if (!optionsEnded && arg == kEndOfOptions) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded) AnswerLongOption(arg);
    if (optionsEnded || !IsOptionArgument(arg)) {
      if (positional.size() < form.maxPositional) {
        positional.push_back(arg);
        if (form.operand) form.operand(positional.size() - 1, arg);
      } else if (!form.ignoreExtraPositional) {
        Fatal("too many arguments");
      }
      continue;
    }
    if (arg.size() == 1) Fatal("unknown option " + arg);
    for (std::size_t i = 1; i < arg.size(); ++i) {
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[i])));
      if (letter == '?' || letter == 'H') ShowUsage();
      if (form.valueOption && i + 1 < arg.size() && arg[i + 1] == ':') {
        if (!form.valueOption(letter, std::string_view(arg).substr(i + 2)))
          Fatal("unknown option " + arg);
        break;
      }
      if (form.countOption) {
        std::size_t digitsEnd = i + 1;
        while (digitsEnd < arg.size() && arg[digitsEnd] >= '0' && arg[digitsEnd] <= '9')
          ++digitsEnd;
        if (form.countOption(letter, std::string_view(arg).substr(i + 1, digitsEnd - i - 1))) {
          i = digitsEnd - 1;
          continue;
        }
      }
      if (form.languageOptions && (letter == 'E' || letter == 'G')) {
        SetLanguage(letter == 'G' ? kGerman : kEnglish);
      } else if (!form.option || !form.option(letter)) {
        Fatal("unknown option " + arg);
      }
    }
  }
  if (positional.empty()) ShowUsage();
  return positional;
}

void StartFrame() {
  usageLine.clear();
  usageScreen = nullptr;
}

std::string WriteFailureText(const InternalFailure& f) {
  if (f.file.empty()) return "unable to write";
  return "unable to write " + ShownName(f.file) + " [" + f.reason + "]";
}

std::string InternalFailureText(const InternalFailure& f) {
  if (!f.file.empty()) return "FATAL: " + WriteFailureText(f);
  return "FATAL: INTERN [Run-time error " + std::to_string(f.number) + " at " +
         FormatHex(f.segment, 4) + ":" + FormatHex(f.offset, 4) + "]";
}

std::string HeapOverflowText() { return "FATAL: Heap overflow"; }

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

namespace {

// Last words of a run. The usage screen and the answers to --help and
// --version are what the run was asked for: its report, on standard output,
// where a failed write makes it an internal failure after all. The words of
// a failure are a diagnostic; what the report still holds goes out first,
// and when that fails (a second failure, not reported again) the bytes
// still waiting are dropped and the diagnostic still shows.
int EndWith(int code, std::string_view lines) {
  if (code == kExitDone || code == kExitUsage) {
    try {
      WriteText(lines);
      FlushOutput();
      return code;
    } catch (const InternalFailure& failure) {
      DiscardPendingOutput();
      WriteDiagnostic(InternalFailureText(failure));
      return kExitInternal;
    }
  }
  try {
    FlushOutput();
  } catch (const InternalFailure&) {
    DiscardPendingOutput();
  }
  if (lines.ends_with('\n')) lines.remove_suffix(1);
  if (!lines.empty()) WriteDiagnostic(lines);
  return code;
}

int ReportInternal(const InternalFailure& failure) {
  if (failure.segment == kUnitConsole) DiscardPendingOutput();
  return EndWith(kExitInternal, InternalFailureText(failure) + "\n");
}

}  // namespace

int RunTool(const std::function<void()>& body) {
  try {
    body();
    FlushOutput();
    return kExitDone;
  } catch (const ToolExit& exit) {
    return EndWith(exit.code, exit.lines);
  } catch (const InternalFailure& failure) {
    return ReportInternal(failure);
  } catch (const std::bad_alloc&) {
    return EndWith(kExitHeap, HeapOverflowText() + "\n");
  } catch (const std::out_of_range&) {
    return ReportInternal({kRangeFault, kUnitFrame, 0});
  } catch (...) {
    return ReportInternal({kUnknownFault, kUnitFrame, 0});
  }
}

}  // namespace geos
