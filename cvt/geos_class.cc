#include "cvt/geos_class.h"

#include <array>

namespace geos {
namespace {

// Version 2.1 is the one GEOS 2.0 ships: geoWrite keeps its pages as 2.0
// does, and the albums may keep the names of their pictures or scraps in a
// last chain. GRAFOUT reads the pictures of every geoWrite 2.x document.
constexpr std::array<GeosClass, 7> kClasses{{
    {"Paint Image", GeosKind::kPainting, "", {10, 19}, {}},
    {"Photo Scrap", GeosKind::kPhotoScrap, "", {10, 19}, {}},
    {"photo album", GeosKind::kPhotoAlbum, "", {10, 21}, {}},
    {"Write Image", GeosKind::kWriteDocument, "Write Image", {10, 29}, {10, 21}},
    {"Text  Scrap", GeosKind::kTextScrap, "Text Scrap", {}, {10, 20}},
    {"text album", GeosKind::kTextAlbum, "Text Album", {}, {10, 21}},
    {"Notes", GeosKind::kNotes, "Notes", {}, {10, 10}},
}};

}  // namespace

std::span<const GeosClass> GeosClasses() { return kClasses; }

const GeosClass* FindGeosClass(std::string_view name) {
  for (const GeosClass& c : kClasses) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace geos
