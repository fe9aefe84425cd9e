// The console keyboard: single keys without echo (extended keys as 0 and
// the DOS scan code), one line of input, and where prompts go. Keys come from
// the controlling terminal when there is one, else from standard input.
// Screen output of reports is frame/output.h; this unit only adds prompts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace geos {

inline constexpr int kEndOfInput = -1;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr std::size_t kMaxLineInput = 255;

// Forgets the state of an earlier use (tests start clean with it).
void StartTerminal();

// One key: its code, or 0 followed (on the next call) by the scan code of a
// cursor or function key; kEndOfInput when no key can come any more.
int ReadKey();

// One line without its line end, cut at kMaxLineInput characters; nothing at
// the end of input. On a terminal the line is typed with the terminal's own
// echo and editing; from standard input it is echoed after the prompt.
std::optional<std::string> ReadLine();

// A prompt answered by a single key: the keyboard is switched to single keys
// without echo before the prompt shows, so that a key pressed as soon as it
// appears is not echoed. It stays so until a line is read or the run ends.
void AskForKey(std::string_view prompt);

// A prompt answered by a line: the keyboard is back in line mode before the
// prompt shows, so that a line typed as soon as it appears (its Enter
// included) is read as typed.
void AskForLine(std::string_view prompt);

// Text of a prompt or of the echo of an answer. It goes to the terminal when
// standard output is redirected away from it, else with the reports.
// Pending report output is flushed first, so the prompt follows it.
void PromptText(std::string_view text);
// True when prompts go to the terminal and reports elsewhere: a prompt line
// then needs its own line end on the terminal.
bool PromptsApart();

// Test seam: keys and lines come from these bytes instead (no terminal);
// prompts go with the reports.
void UseScriptedInput(std::string bytes);

// Puts the terminal back as it was found; also done at every way out, and
// before a stop (Ctrl-Z), after which key mode is set again.
void RestoreTerminal();

}  // namespace geos
