#include "tools/stash/cbm_name.h"

#include <array>
#include <cctype>

#include "frame/text.h"
#include "tools/common/whole_name.h"
#include "tools/stash/host_input.h"

namespace geos {
namespace {

struct TypeExtension {
  std::string_view extension;  // upper case, with the dot
  uint8_t cbmType;
};
constexpr std::array<TypeExtension, 3> kTypeExtensions{{
    {".PRG", 0x82},
    {".SEQ", 0x81},
    {".USR", 0x83},
}};
constexpr uint8_t kPrgClosed = 0x82;
constexpr std::string_view kRelExtension = ".REL";
constexpr std::string_view kIdCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A host name split into the name and the extension (from its last "."),
// without the folder; only "/" ends a folder on this host.
struct NameAndExtension {
  std::string_view name;
  std::string_view extension;
};
// Only the last dot counts: "dir/a.b.prg" gives "a.b" and ".prg", and ".prg" gives an empty name
// with the extension ".prg".
NameAndExtension SplitHostName(std::string_view full) {
  std::size_t slash = full.rfind('/');
  std::string_view rest = slash == std::string_view::npos ? full : full.substr(slash + 1);
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) return {rest, {}};
  return {rest.substr(0, dot), rest.substr(dot)};
}

std::string_view NamePart(std::string_view name) { return SplitHostName(name).name; }

}  // namespace

PlainFileName PlainFileNameOf(std::string_view hostName, bool wholeName) {
  NameAndExtension parts = SplitHostName(hostName);
  std::string extension = AsciiUpper(parts.extension);
  PlainFileName result;
  result.cbmType = kPrgClosed;
  std::string_view name = parts.name;
  if (extension == kRelExtension) {
    result.error = "REL files are not supported";
    return result;
  }
  bool typed = false;
  for (const TypeExtension& t : kTypeExtensions) {
    if (extension == t.extension && !parts.name.empty()) {
      result.cbmType = t.cbmType;
      typed = true;
    }
  }
  std::string whole = std::string(parts.name) + std::string(parts.extension);
  std::string_view named = typed ? name : std::string_view(whole);
  std::optional<std::string> petscii =
      wholeName ? NameOfWholeHostName(named, NameCharset::kPetscii) : PetsciiOf(named);
  if (!petscii) {
    result.error = "no Commodore name for this name";
    return result;
  }
  if (petscii->size() > kCbmNameLength) {
    result.error = "name longer than 16 characters";
    return result;
  }
  result.name = *petscii;
  return result;
}

std::string DefaultDiskName(std::string_view imageName) {
  return PetsciiNameOf(NamePart(imageName));
}

std::string DefaultDiskId(std::string_view imageName) {
  // FNV-1a over the name part, folded onto two digits or letters.
  uint32_t hash = 2166136261u;
  for (char ch : AsciiUpper(NamePart(imageName))) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 16777619u;
  }
  std::size_t n = kIdCharacters.size();
  std::string id;
  id += kIdCharacters[hash % n];
  id += kIdCharacters[(hash / n) % n];
  return id;
}

}  // namespace geos
