// What CATALOG knows of a collection once it has been walked: its volumes
// (a disk image, a folder's loose converted files, an archive's or a Lynx
// archive's files) and each one's files as the listing shows them, with the
// names of the files made for them in the catalogue. Values only; the walk
// is survey.h's, the pages pages.h's, the conversions conversion.h's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/yank/listing.h"

namespace geos::catalog {

// What the suite converts a GEOS file into.
enum class Conversion {
  kNone,
  kPainting,  // geoPaint: one PNG
  kScrap,     // photo scrap: one PNG
  kAlbum,     // photo album: a PNG a page
  kDocument,  // geoWrite, text scrap, text album, Notes: PROSOUT's HTML
  kFont,      // FONTOUT's specimen PNG and BDF files
};

struct CatalogFile {
  ListingFields fields;     // as YANK /L lists it; names in host text
  std::string description;  // the info block's text, host text ("" without)
  std::string author;       // the info block's author and application, host text
  std::string application;
  bool hasIcon = false;
  std::string icon;      // the icon's PNG, relative to the catalogue
  std::string download;  // the converted file, relative to the catalogue; "" for none
  std::string page;      // the file's own page, relative; "" for none
  std::string base;      // where its conversion's files begin, relative ("d0001/f003")
  Conversion conversion = Conversion::kNone;
  std::string thumbnail;            // a picture of it for the disk page, relative
  std::string document;             // its text as a page of its own, relative
  std::vector<std::string> faults;  // what the suite says of it, in order
  std::optional<std::size_t> item;  // its conversion's work item
};

struct Volume {
  std::string path;   // in the collection, as the sources name it (host text)
  std::string kind;   // "D64", "D81", "G64", ..., "folder", "archive", "Lynx"
  bool disk = false;  // a disk image: name, ID and blocks free are there
  bool geos = false;
  std::string diskName;  // host text
  std::string diskId;
  long blocksFree = -1;
  std::string page;    // its page, relative ("d0001.html")
  std::string folder;  // its files' folder, relative ("d0001")
  std::vector<CatalogFile> files;
  std::vector<std::string> faults;  // of the volume itself (a damaged directory)
};

}  // namespace geos::catalog
