/*
 * Supplies configuration texts, some with an unclosed quote or odd percent signs, and converted
 * files, because the harness reads the same bytes both ways.
 */
#include <string>

#include "fuzz/fuzz.h"
#include "tests/support/cvt_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using test::BytesOf;
  using test::CvtBuilder;
  std::string full;
  // Makes 29 entries, "c0" to "c28"; one seed uses them as they are and another appends a
  // thirtieth.
  for (int i = 0; i < 29; ++i) full += "DOC \"c" + std::to_string(i) + "\" x %f%.y\n";
  return {
      BytesOf("# comment\n\nAPPL \"geoPaint\" GRAFOUT %F\n"
              "*  \"Write Image\"  prosout %F /F; grafout %F /Q /F\r\n"
              "FONT \"\" fontout %P%B%E %n %% %x %.;; ;z %\n"),
      BytesOf(full),
      BytesOf(full + "* \"\" overflow\n"),
      BytesOf("APPX \"a\" b\n"),
      BytesOf("APPL \"open\n"),
      BytesOf("*.C?T\nappl\"\"\n"),
      CvtBuilder().GeosType(7).Class("geoPaint V1.0").Build(),
      CvtBuilder().Seq().Signature("SEQ formatted GEOS file V1.0").Class("geo").Build(),
  };
}

}  // namespace geos::fuzz
