#include "tools/yank/geos_name.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>

#include "cvt/petscii_name.h"
#include "disk/directory.h"
#include "frame/text.h"

namespace geos {
namespace {

constexpr std::size_t kMaxDosName = 8;

bool InDosNameCharacters(unsigned char c) {
  if (std::isalnum(c) && c < 0x80) return true;
  return c == '@' ||
         std::string_view("!#$%&'()-^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

GeosName DecodeGeosName(const DirEntry& entry, NameCharset shown) {
  GeosName name;
  name.raw = DirEntryName(entry);
  name.geosText = GeosStringToText(name.raw);
  name.hostBase = DosFileName(name.raw, "");
  name.bytes = BytesToString(std::span(entry).subspan(dir::kName, dir::kNameLength));
  // The name ends at its first shifted blank, as the GEOS reading does.
  name.text = shown == NameCharset::kPetscii
                  ? PetsciiToText(CutAtChar(name.bytes, static_cast<char>(dir::kNameFill)))
                  : name.geosText;
  while (!name.bytes.empty() && static_cast<uint8_t>(name.bytes.back()) == dir::kNameFill) {
    name.bytes.pop_back();
  }
  return name;
}

std::string DosFileName(const std::string& raw, const std::string& extension) {
  // Control codes and codes above 0x7F would turn into several characters
  // of host text; each stands as one X instead.
  std::string safe = raw;
  for (char& ch : safe) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7F) ch = 'X';
  }
  std::string text = GeosStringToText(safe);
  if (text.size() > kMaxDosName) text.resize(kMaxDosName);
  for (char& ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      ch = '_';
    } else if (InDosNameCharacters(c)) {
      ch = static_cast<char>(std::toupper(c));
    } else {
      ch = 'X';
    }
  }
  // A name of no characters would make a hidden file (".CVT").
  if (text.empty()) text.push_back('_');
  return text + extension;
}

std::string NumberedHostBase(const std::string& hostBase, int number) {
  std::string digits = std::to_string(number);
  return hostBase.substr(0, hostBase.size() - std::min(digits.size(), hostBase.size())) + digits;
}

}  // namespace geos
