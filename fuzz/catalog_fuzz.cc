// Arbitrary bytes as a source of CATALOG: told apart by the front door (an
// image, a G64 file, an archive, a Lynx archive, a converted file), walked
// and listed, the icons and converted files written into outputs held in
// memory, then the index, the volumes' pages and the filter's names made.
// Every page must be sound UTF-8 whose only control characters are line
// feeds and tabs, and the names script must hold no character that could
// end its strings: whatever the names, nothing of them becomes markup.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "host/files.h"
#include "tools/catalog/html_text.h"
#include "tools/catalog/pages.h"
#include "tools/catalog/progress.h"
#include "tools/catalog/survey.h"
#include "tools/common/clean_slate.h"

namespace {

void CheckPage(const std::string& page) {
  if (geos::catalog::SoundUtf8(page) != page) std::abort();
  for (char c : page) {
    if (static_cast<uint8_t>(c) < 0x20 && c != '\n' && c != '\t') std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  geos::OutputFile::KeepOutputsInMemory(true);
  geos::fuzz::RunQuietly([&] {
    geos::StartCleanSlate();
    geos::catalog::Progress progress(false);
    // A root no folder can be made in: the outputs stay in memory.
    geos::catalog::Survey survey("/nonexistent/catalog", {}, progress);
    survey.AddBytes("INPUT", std::vector<uint8_t>(data, data + size));
    const std::vector<geos::catalog::Volume>& volumes = survey.Volumes();
    const std::vector<std::size_t> order = geos::catalog::IndexOrder(volumes);
    CheckPage(geos::catalog::IndexPage(volumes, order));
    for (const geos::catalog::Volume& v : volumes) CheckPage(geos::catalog::VolumePage(v));
    const std::string names = geos::catalog::NamesScript(volumes, order);
    CheckPage(names);
    // Between the brackets only the strings' own quotes, escaped characters
    // and the commas and line ends that part them.
    const std::size_t open = names.find('['), close = names.rfind(']');
    for (std::size_t i = open + 1; i < close; ++i) {
      const char c = names[i];
      if (c == '<' || c == '>' || c == '&' || c == '\'' || c == '\r') std::abort();
    }
  });
  return 0;
}
