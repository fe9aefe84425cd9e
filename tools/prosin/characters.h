// The characters of a PC text as GEOS characters: printable ASCII as it is;
// tab, line ends and form feed kept for the pages; with the German table the
// letters Ä Ö Ü ä ö ü ß § at the codes the German fonts hold them in; every
// other character a readable ASCII stand-in (é -> e, € -> EUR), counted.
#pragma once

#include <string>
#include <string_view>

namespace geos::prosin {

struct GeosText {
  std::string text;  // GEOS codes 32-126 and the kept control bytes
  int standIns = 0;  // characters that became stand-ins
  int badLine = 0;   // the first line (1 on) that is not UTF-8; 0: none
};

// latin1: the bytes are Latin-1 characters, not UTF-8. german: the German
// character table (its codes of @ [ \ ] { | } ~ are letters, so those ASCII
// characters become stand-ins).
GeosText GeosTextOf(std::string_view bytes, bool latin1, bool german);

// The first line (1 on) of bytes that are no UTF-8; 0: all are.
int FirstNonUtf8Line(std::string_view bytes);

}  // namespace geos::prosin
