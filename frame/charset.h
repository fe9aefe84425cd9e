// The character set of the text the tools write. Text is composed in code
// page 437, the PC screen's set; this unit turns it into UTF-8 for places
// that show UTF-8, and decides from the facts a caller gives (is it a
// terminal, does the locale use UTF-8, what GEOS_CHARSET says) which set a
// place gets. Where the text goes, and binary output, are not its business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace geos {

enum class Charset : uint8_t { kCp437, kUtf8 };

// The environment variable that overrides the choice for every tool.
inline constexpr const char* kCharsetVariable = "GEOS_CHARSET";

// One code page 437 byte in UTF-8: its character on the PC screen (blocks,
// box drawing, letters, the symbols of the control positions), except the
// control codes that text uses as controls (NUL, bell, backspace, tab, line
// feed, carriage return, escape), which stay as they are.
std::string_view Cp437CharToUtf8(uint8_t byte);
// The Unicode character of a code page 437 byte as the PC screen shows it;
// 0 for those same control codes.
char16_t Cp437CodePoint(uint8_t byte);

// Host bytes inside composed text: a host file name is shown as its bytes
// are (already UTF-8 on a UTF-8 system), never read as code page 437. The
// two marks around such bytes are control codes that no composed text
// holds otherwise (host names have theirs replaced, GEOS text shows its
// own as "^^N"); they leave no trace in the output.
inline constexpr char kHostBytesBegin = '\x0E';
inline constexpr char kHostBytesEnd = '\x0F';
// The bytes between the marks, for composed text (frame/text.h's ShownName).
std::string MarkHostBytes(std::string_view bytes);

std::string Cp437ToUtf8(std::string_view text);
// Appends text in the given set (code page 437: unchanged); marked host
// bytes go as they are in either set, without their marks.
void AppendInCharset(std::string& out, std::string_view text, Charset charset);

// A GEOS_CHARSET value: "utf-8" (or "utf8") or "cp437", letter case ignored. Anything
// else is no choice, as if the variable were unset.
std::optional<Charset> CharsetNamed(std::string_view value);
// The choice GEOS_CHARSET makes in this process's environment.
std::optional<Charset> CharsetChoice();

// The set of standard output (and of standard error) when GEOS_CHARSET
// makes no choice, whatever the stream is. A program that shows the output
// of the tools it runs (DISPATCH /J, whose commands write into pipes) sets
// them to its own sets.
inline constexpr const char* kStdoutCharsetVariable = "GEOS_STDOUT_CHARSET";
inline constexpr const char* kStderrCharsetVariable = "GEOS_STDERR_CHARSET";
// GEOS_CHARSET's choice, else GEOS_STDOUT_CHARSET's.
std::optional<Charset> StandardOutputChoice();
// GEOS_CHARSET's choice, else GEOS_STDERR_CHARSET's.
std::optional<Charset> StandardErrorChoice();

// A stream of text: the choice when there is one; else UTF-8 on a terminal
// whose locale uses it, code page 437 everywhere else (files, pipes).
Charset ChooseCharset(std::optional<Charset> choice, bool toTerminal, bool localeUtf8);

// The text files PROSOUT and FONTOUT write: UTF-8 only when GEOS_CHARSET
// asks for it.
Charset TextFileCharset();

}  // namespace geos
