#include "tools/dispatch/config.h"

#include <memory>

#include "cvt/layout.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"

namespace geos {
namespace {

std::string_view SkipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

[[noreturn]] void LineFault(const char* text, int line) {
  Fatal(std::string(text) + " at line " + std::to_string(line));
}

// The GEOS type of a type field, kAnyGeosType for "*"; fatal when none.
int16_t TypeOfField(std::string_view field, int line) {
  if (field == "*") return kAnyGeosType;
  for (std::size_t t = 0; t < kGeosTypeNames.size(); ++t) {
    // The index of the name is the type number, so the order of kGeosTypeNames matters. An empty
    // field is refused before any name is compared.
    if (!field.empty() && EqualIgnoringCase(field, kGeosTypeNames[t])) {
      return static_cast<int16_t>(t);
    }
  }
  LineFault("unknown geos type", line);
}

void ParseEntryLine(std::vector<ConfigEntry>& entries, std::string_view rest, int line) {
  std::size_t fieldEnd = 0;
  while (fieldEnd < rest.size() && !IsBlank(rest[fieldEnd]) && rest[fieldEnd] != '"') ++fieldEnd;
  ConfigEntry entry;
  entry.geosType = TypeOfField(rest.substr(0, fieldEnd), line);
  rest = SkipBlanks(rest.substr(fieldEnd));
  if (rest.empty() || rest[0] != '"') LineFault("bad class definition", line);
  std::size_t close = rest.find('"', 1);
  if (close == std::string_view::npos) LineFault("no closing quotes", line);
  entry.className = std::string(rest.substr(1, close - 1));
  entry.commands = std::string(SkipBlanks(rest.substr(close + 1)));
  if (entries.size() >= kMaxEntries) Fatal("entry array overflow");
  entries.push_back(std::move(entry));
}

}  // namespace

std::string ConfigurationBaseName(std::string_view programName) {
  std::string base = BaseName(programName);
  if (EqualIgnoringCase(base, "TURBO")) return "dispatch";
  return base;
}

std::string ConfigurationFileName(std::string_view programName) {
  return ConfigurationBaseName(programName) + ".CFG";
}

std::vector<ConfigEntry> ReadConfiguration(std::string_view programName,
                                           const std::string& programDirectory) {
  std::string name = ConfigurationFileName(programName);
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(name);
  if (!file && !programDirectory.empty()) {
    std::string dir = programDirectory;
    if (dir.back() != '/') dir += '/';
    file = HostFile::OpenForReading(dir + name);
  }
  if (!file) Fatal("unable to open configuration file");
  std::string text;
  uint8_t buffer[4096];
  while (std::size_t n = file->Read(buffer)) text.append(reinterpret_cast<char*>(buffer), n);
  file->Close();
  return ParseConfiguration(text);
}

std::vector<ConfigEntry> ParseConfiguration(std::string_view text) {
  std::vector<ConfigEntry> entries;
  int line = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view whole = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
    ++line;
    if (whole.size() > kMaxText) whole = whole.substr(0, kMaxText);
    std::string_view rest = SkipBlanks(whole);
    if (rest.empty() || rest[0] == '#') continue;
    ParseEntryLine(entries, rest, line);
  }
  return entries;
}

// Splits before it expands, so a semicolon that comes from %. or from the file name does not end a
// command: "echo a%.b;C" gives "echo a;b", then "C".
std::string TakeCommand(std::string& list, std::string_view fileName, QuoteStyle style) {
  while (!list.empty()) {
    std::size_t semicolon = list.find(';');
    std::string piece = list.substr(0, semicolon);
    list.erase(0, semicolon == std::string::npos ? list.size() : semicolon + 1);
    if (piece.empty()) continue;
    return ExpandCommand(SkipBlanks(piece), fileName, style);
  }
  return {};
}

std::string ExpandCommand(std::string_view command, std::string_view fileName, QuoteStyle style) {
  FileNameParts parts = SplitFileName(fileName);
  std::string out;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] != '%' || i + 1 == command.size()) {
      out += command[i];
      continue;
    }
    char letter = AsciiUpper(command[i + 1]);
    switch (letter) {
      case '%':
        out += '%';
        break;
      case '.':
        out += ';';
        break;
      case 'B':
        out += QuoteValue(NameArgument(parts.name, false), style);
        break;
      case 'E':
        out += QuoteValue(parts.extension, style);
        break;
      case 'F':
        out += QuoteValue(NameArgument(fileName, true), style);
        break;
      case 'N':
        out += QuoteValue(
            NameArgument(std::string(parts.name) + std::string(parts.extension), true), style);
        break;
      case 'P':
        out += QuoteValue(NameArgument(parts.directory, false), style);
        break;
      default:
        out += command.substr(i, 2);
        break;
    }
    ++i;
  }
  return out;
}

}  // namespace geos
