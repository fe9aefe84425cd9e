#include "tools/grafout/driver.h"

#include "cvt/album_names.h"
#include "cvt/geos_class.h"
#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "input/open_converted.h"
#include "picture/paint.h"
#include "picture/pcx_writer.h"
#include "picture/png_writer.h"
#include "picture/scrap.h"
#include "tools/common/clean_slate.h"
#include "tools/grafout/error_level.h"
#include "tools/grafout/graphics_screen.h"
#include "tools/grafout/picture_files.h"
#include "tools/grafout/picture_screen.h"
#include "tools/grafout/pipeline.h"

namespace geos::grafout {
namespace {

const UsageScreen kUsage{
    .versionText = "GRAFOUT  Version 0.3",
    .description = "  Convert GEOS graphic files",
    .languageMark = true,
    .usageLine = "GRAFOUT [/?] input [output] [options]",
    .lines =
        {
            "  input     GEOS file (geoPaint, geoWrite, photo scrap/album)",
            "  output    PCX output file",
            "    /F        create output file",
            "    /P        PNG output files",
            "    /Q        quiet translation",
            "    /1        stop on error",
            "    /2        continue on error",
            "    /3        black/white on error",
            "    /4        interactive correction of errors [default]",
            "    /N        don't wait for key",
        },
    .languageColumn = 14,
};

constexpr int kAlbumFirstChain = 0;
constexpr int kWriteFirstChain = 64;  // chains 0 to 63 hold the text pages

// A photo scrap: its one picture, the quiet run's dot after it.
void ConvertScrapFile(const PictureRun& run, const std::string& output) {
  run.screen.Begin(run.name, PictureLayout::kSingle);
  ScrapDecoder picture;
  ConvertPicture(run, picture, 0, output);
  run.screen.Progress();
  run.screen.End(false);
}

// An album or the pictures of a document: one file per chain from `first`,
// named for files of `format`, each picture with its name from the names
// chain, which is no picture.
void ConvertPictureChains(const PictureRun& run, const std::string& output, int first,
                          PictureFormat format, const AlbumNames& names = {}) {
  auto isPicture = [&](int c) { return run.file.ChainSize(c) >= 0 && c != names.chain; };
  bool any = false;
  for (int c = first; c <= kLastChain; ++c) any = any || isPicture(c);
  if (!any) {
    // Said before any screen would open; "scrapts" is spelt as the scripts of users match it: keep the spelling.
    Message("no photo scrapts in \"" + run.name + "\"");
    return;
  }
  run.screen.Begin(run.name, PictureLayout::kSingle);
  ScrapDecoder picture;
  int lastPicture = kLastChain;
  while (!isPicture(lastPicture)) --lastPicture;
  std::size_t index = 0;
  for (int c = first; c <= lastPicture; ++c) {
    if (!isPicture(c)) continue;
    run.screen.Progress();
    const auto chain = static_cast<uint8_t>(c);
    ConvertPicture(run, picture, chain, PictureFileName(output, chain, format),
                   GeosStringToText(names.NameOf(index++).value_or("")), c == lastPicture);
  }
  run.screen.End(false);
}

// A geoPaint document: the key prompt before the screen closes.
void ConvertPaintingFile(const PictureRun& run, const std::string& output) {
  run.screen.Begin(run.name, PictureLayout::kStrips);
  PaintDecoder strip;
  ConvertPainting(run, strip, output);
  // /N clears waitKey and so drops the prompt; the other kinds end without one whatever the option
  // says.
  run.screen.End(run.waitKey);
}

bool EndsInPng(const std::string& name) { return UpperExtension(name) == ".PNG"; }

}  // namespace

PictureKind ClassKind(const std::string& name, int version) {
  const GeosClass* cls = FindGeosClass(name);
  if (cls == nullptr || !cls->pictures.Holds(version)) return PictureKind::kNone;
  switch (cls->kind) {
    case GeosKind::kPainting:
      return PictureKind::kPainting;
    case GeosKind::kPhotoScrap:
      return PictureKind::kPhotoScrap;
    case GeosKind::kPhotoAlbum:
      // A 2.1 album may keep the names of its pictures in its last chain.
      return version == albumnames::kVersion ? PictureKind::kNamedPhotoAlbum
                                             : PictureKind::kPhotoAlbum;
    case GeosKind::kWriteDocument:
      return PictureKind::kWriteDocument;
    default:
      return PictureKind::kNone;
  }
}

void StartGrafout() { StartCleanSlate(); }

GraphicsOptions ReadGraphicsOptions(std::span<const std::string> args) {
  GraphicsOptions options;
  CommandLineForm form{
      .usage = &kUsage,
      .languageOptions = true,
      .maxPositional = 2,
      .option =
          [&](char letter) {
            switch (letter) {
              case '1':
              case '2':
              case '3':
              case '4':
                options.level = letter - '0';
                return true;
              case 'F':
                options.createOutput = true;
                return true;
              case 'N':
                options.waitKey = false;
                return true;
              case 'P':
                options.format = PictureFormat::kPng;
                return true;
              case 'Q':
                options.screen = false;
                return true;
              default:
                return false;
            }
          },
  };
  std::vector<std::string> names = ReadCommandLine(form, args);
  options.input = DefaultExtension(names[0], ".CVT");
  const char* extension = options.format == PictureFormat::kPng ? ".PNG" : ".PCX";
  if (names.size() > 1) options.output = DefaultExtension(names[1], extension);
  if (options.createOutput) {
    if (!options.output.empty()) Fatal("too many arguments");
    options.output = InputBaseName(options.input) + extension;
  }
  if (EndsInPng(options.output)) options.format = PictureFormat::kPng;
  return options;
}

void ConvertGraphics(const GraphicsOptions& options) {
  ConvertedFile file = OpenConverted(options.input);
  ClearUsageLine();
  ClassName cls = file.ReadClassName();
  const PictureKind kind = ClassKind(cls.name, cls.version);
  if (kind == PictureKind::kNone) Fatal("not a graphic file");
  // The one screen and the one writer the run uses.
  std::unique_ptr<PictureScreen> screen;
  if (options.screen) {
    screen = std::make_unique<GraphicsScreen>();
  } else {
    screen = std::make_unique<QuietScreen>();
  }
  std::unique_ptr<PictureWriter> writer;
  if (options.format == PictureFormat::kPng) {
    writer = std::make_unique<PngWriter>(CreatePictureFile);
  } else {
    writer = std::make_unique<PcxWriter>(CreatePictureFile);
  }
  ConvertPictures(kind,
                  {file, *screen, *writer, EffectiveLevel(options.level, options.screen),
                   options.waitKey, file.ReadGeosFileName()},
                  options.output, options.format);
  file.Close();
}

void ConvertPictures(PictureKind kind, const PictureRun& run, const std::string& output,
                     PictureFormat format) {
  switch (kind) {
    case PictureKind::kPainting:
      ConvertPaintingFile(run, output);
      break;
    case PictureKind::kPhotoScrap:
      ConvertScrapFile(run, output);
      break;
    case PictureKind::kPhotoAlbum:
      ConvertPictureChains(run, output, kAlbumFirstChain, format);
      break;
    case PictureKind::kNamedPhotoAlbum:
      ConvertPictureChains(run, output, kAlbumFirstChain, format, ReadAlbumNames(run.file));
      break;
    case PictureKind::kWriteDocument:
      ConvertPictureChains(run, output, kWriteFirstChain, format);
      break;
    case PictureKind::kNone:
      break;
  }
}

}  // namespace geos::grafout
