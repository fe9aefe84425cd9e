// GRAFOUT's command line and main flow: the options, the kind of picture
// file told by its GEOS class and version, and which chains go where.
#pragma once

#include <span>
#include <string>

namespace geos::grafout {

struct GraphicsOptions {
  std::string input;   // ".CVT" added when it has no extension
  std::string output;  // ".PCX" added; empty: no file is written
  bool createOutput = false;  // /F: output named after the input
  bool screen = true;         // false: /Q
  bool waitKey = true;        // false: /N
  int level = 4;              // /1 to /4
};

enum class PictureKind { kPainting, kPhotoScrap, kPhotoAlbum, kWriteDocument, kNone };

// The kind for a class name and version (10 * major + minor).
PictureKind ClassKind(const std::string& name, int version);

void StartGrafout();  // the units' start-up, in the order of their layers
GraphicsOptions ReadGraphicsOptions(std::span<const std::string> args);
// Opens the input and converts it; the usage line is emptied once it is open.
void ConvertGraphics(const GraphicsOptions& options);

}  // namespace geos::grafout
