// GRAFIN: PC pictures (PNG, PCX, PBM/PGM/PPM) as GEOS pictures: geoPaint
// documents, photo scraps or one photo album. The command line, the run
// over the pictures and the lines it prints; reading pictures, fitting
// colours and encoding are picture/'s, the files document.h's.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace geos::grafin {

enum class GeosPicture { kPaint, kScrap, kAlbum };
enum class Oversize { kRefuse, kCut, kScale };

struct GrafinCommandLine {
  std::vector<std::string> pictures;       // as typed
  std::string output;                      // empty: named after each picture
  GeosPicture kind = GeosPicture::kPaint;  // /S, /A
  Oversize oversize = Oversize::kRefuse;   // /C, /Z
  bool dither = false;                     // /D
  bool twoColours = false;                 // /M
  bool overwrite = false;                  // /O
  std::optional<std::string> geosName;     // -N:name
};

GrafinCommandLine ReadGrafinCommandLine(const std::vector<std::string>& args);
void RunGrafin(const std::vector<std::string>& args);

}  // namespace geos::grafin
