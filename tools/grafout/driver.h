// GRAFOUT's command line and main flow: the options, the kind of picture
// file told by its GEOS class and version, which chains go where, and the
// screen and writer of the run, handed to the pipeline (pipeline.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "picture/picture_names.h"
#include "tools/grafout/pipeline.h"

namespace geos::grafout {

struct GraphicsOptions {
  std::string input;          // ".CVT" added when it has no extension
  std::string output;         // ".PCX" (".PNG" with /P) added; empty: no file is written
  bool createOutput = false;  // /F: output named after the input
  // PNG with /P or an output name ending in ".png" in any case.
  PictureFormat format = PictureFormat::kPcx;
  bool screen = true;   // false: /Q
  bool waitKey = true;  // false: /N
  int level = 4;        // /1 to /4
};

// A photo album of version 2.1 may name its pictures in its last chain.
enum class PictureKind {
  kPainting,
  kPhotoScrap,
  kPhotoAlbum,
  kNamedPhotoAlbum,
  kWriteDocument,
  kNone
};

// The kind for a class name and version (10 * major + minor).
PictureKind ClassKind(const std::string& name, int version);

void StartGrafout();  // the units' start-up, in the order of their layers
GraphicsOptions ReadGraphicsOptions(std::span<const std::string> args);
// Opens the input and converts it; the usage line is emptied once it is open.
void ConvertGraphics(const GraphicsOptions& options);
// The conversion of the run's file, a picture file of this kind, through
// the run's screen and writer; `output` as the options give it,
// its pictures named for files of `format`.
void ConvertPictures(PictureKind kind, const PictureRun& run, const std::string& output,
                     PictureFormat format = PictureFormat::kPcx);

}  // namespace geos::grafout
