// The GEOS classes the converters read, in one table: the class as GEOS
// writes it, the kind of file it names, the title PROSOUT's lines give it,
// and the versions GRAFOUT and PROSOUT each accept. Splitting the version
// tail off a class is signature.h's; what a converter does with a kind is
// the converter's.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace geos {

enum class GeosKind : uint8_t {
  kPainting,  // geoPaint
  kPhotoScrap,
  kPhotoAlbum,
  kWriteDocument,  // geoWrite: text for PROSOUT, its pictures for GRAFOUT
  kTextScrap,
  kTextAlbum,
  kNotes,
};

// Versions as 10 * major + minor, both ends included; {0, 0} accepts none.
struct VersionRange {
  uint8_t lowest = 0;
  uint8_t highest = 0;
  bool Holds(int version) const { return !Empty() && version >= lowest && version <= highest; }
  bool Empty() const { return lowest == 0; }
};

struct GeosClass {
  std::string_view name;  // compared exactly, case and blanks included ("Text  Scrap")
  GeosKind kind;
  std::string_view title;  // as PROSOUT names the kind ("Text Scrap"); empty where it reads none
  VersionRange pictures;   // what GRAFOUT converts
  VersionRange text;       // what PROSOUT converts
};

std::span<const GeosClass> GeosClasses();
// The row of a class name without its version tail; null when no converter
// reads the class.
const GeosClass* FindGeosClass(std::string_view name);

}  // namespace geos
