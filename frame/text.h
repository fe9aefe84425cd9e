// GEOS text into host text, and the small text, number and file-name
// routines every tool shares. Owns the language setting (English or German
// character table); knows nothing of files or output.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace geos {

// Texts are bytes: code page 437 on the host side, the GEOS character set on
// the other. Every text routine here cuts its result at this length.
inline constexpr std::size_t kMaxText = 255;

enum Language : uint8_t { kEnglish = 0, kGerman = 1 };

void StartLanguage();  // language := DefaultLanguage()
void SetLanguage(int language);
int CurrentLanguage();
int DefaultLanguage();
std::string LanguageMark();

// One GEOS character as host text: "^^" + (c + 64) below 32, the table entry
// for 32..126, "{c}" in decimal from 127 on.
std::string GeosCharToText(uint8_t c);
// The same text, from a table made once per language, for the loops that
// convert a character at a time.
std::string_view GeosCharToTextView(uint8_t c);
// The entry of the given language's table for a GEOS code 32..126: a code
// page 437 byte (the code itself where the table leaves it alone).
uint8_t GeosCharInTable(uint8_t c, int language);
std::string GeosStringToText(std::string_view geos);

std::string CutAtChar(std::string_view s, char c);
std::string BytesToString(std::span<const uint8_t> bytes);
void StringToBytes(std::span<uint8_t> memory, std::string_view s);

// File names split into directory part (up to the last "/"; "\" and ":" are
// ordinary characters), name part and extension part (from the last "." of
// what is left).
struct FileNameParts {
  std::string_view directory;  // with its trailing separator
  std::string_view name;
  std::string_view extension;  // with its dot; empty when there is none
};
FileNameParts SplitFileName(std::string_view full);
std::string DefaultExtension(std::string_view name, std::string_view extension);
std::string BaseName(std::string_view name);
// The extension of the name part (SplitFileName) in upper case, with its
// dot; empty when there is none. The suite's extensions are compared so.
std::string UpperExtension(std::string_view name);
// The name an output made with /F takes from its input: BaseName of the
// input with a final ".gz" (any case) set aside first, as the gzip layer
// is no part of what the file holds: Cal2.CVT.gz gives Cal2, as Cal2.CVT.
std::string InputBaseName(std::string_view input);
// A host file name as reports and batch files show it: each control
// character (which would end the line, move the cursor or begin an escape
// sequence of the terminal) and DEL as "?"; every other byte as it is,
// marked as host bytes (frame/charset.h) where it is not ASCII, so that a
// UTF-8 name is not converted again on a UTF-8 terminal. The file itself is
// found and passed on under its own name.
std::string ShownName(std::string_view name);

std::string FormatDecimal(int32_t value, int width);
std::string FormatHex(uint32_t value, int digits);
std::string FormatReal(double value, int width, int decimals);

// Case for file names, option letters and configuration words: only the
// ASCII letters a-z and A-Z are told apart, every other byte stays as it is
// (the bytes of a name are no letters of the locale's).
char AsciiUpper(char c);
std::string AsciiUpper(std::string_view s);
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// A space or a tab: what separates the words of a configuration line and
// of a command.
bool IsBlank(char c);

// Cuts a text to kMaxText characters.
std::string CutText(std::string s);

}  // namespace geos
