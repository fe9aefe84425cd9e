#include "tools/grafout/driver.h"

#include <cctype>

#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tools/grafout/convert_paint.h"
#include "tools/grafout/convert_scraps.h"
#include "tools/grafout/pcx.h"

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
            "    /Q        quiet translation",
            "    /1        stop on error",
            "    /2        continue on error",
            "    /3        black/white on error",
            "    /4        interactive correction of errors [default]",
            "    /N        don't wait for key",
        },
    .languageColumn = 14,
};

struct ClassEntry {
  const char* name;
  int firstVersion, lastVersion;
  PictureKind kind;
};

// Tested in this order; names compare exactly, case included.
constexpr ClassEntry kClasses[] = {
    {"Paint Image", 10, 19, PictureKind::kPainting},
    {"Photo Scrap", 10, 19, PictureKind::kPhotoScrap},
    {"photo album", 10, 19, PictureKind::kPhotoAlbum},
    {"Write Image", 10, 29, PictureKind::kWriteDocument},
};

constexpr int kLastChain = 126;
constexpr int kAlbumFirstChain = 0;
constexpr int kWriteFirstChain = 64;  // chains 0 to 63 hold the text pages

void ConvertScrapFile(const GraphicsOptions& options) {
  BeginScraps(options.screen, options.waitKey, options.level);
  if (!options.screen) WriteText(ReadGeosFileName() + " ");
  ConvertBitmapChain(0, options.output);
  if (!options.screen) WriteText(".");
  EndScraps();
  if (!options.screen) WriteLine();
}

void ConvertPictureChains(const GraphicsOptions& options, int first) {
  bool any = false;
  for (int c = first; c <= kLastChain; ++c) any = any || ChainSize(c) >= 0;
  if (!any) {
    Message("no photo scrapts in \"" + ReadGeosFileName() + "\"");
    return;
  }
  if (!options.screen) WriteText(ReadGeosFileName() + " ");
  BeginScraps(options.screen, options.waitKey, options.level);
  for (int c = first; c <= kLastChain; ++c) {
    if (ChainSize(c) < 0) continue;
    if (!options.screen) WriteText(".");
    ConvertBitmapChain(static_cast<uint8_t>(c), PictureFileName(options.output, static_cast<uint8_t>(c)));
  }
  EndScraps();
  if (!options.screen) WriteLine();
}

}  // namespace

PictureKind ClassKind(const std::string& name, int version) {
  for (const ClassEntry& entry : kClasses)
    if (name == entry.name && version >= entry.firstVersion && version <= entry.lastVersion)
      return entry.kind;
  return PictureKind::kNone;
}

void StartGrafout() {
  StartFrame();
  StartLanguage();
  StartReader();
  StartPcx();
}

GraphicsOptions ReadGraphicsOptions(std::span<const std::string> args) {
  GraphicsOptions options;
  CommandLineForm form{
      .usage = &kUsage,
      .languageOptions = true,
      .maxPositional = 2,
      .option =
          [&](char letter) {
            switch (letter) {
              case '1': case '2': case '3': case '4': options.level = letter - '0'; return true;
              case 'F': options.createOutput = true; return true;
              case 'N': options.waitKey = false; return true;
              case 'Q': options.screen = false; return true;
              default: return false;
            }
          },
  };
  std::vector<std::string> names = ReadCommandLine(form, args);
  options.input = DefaultExtension(names[0], ".CVT");
  if (names.size() > 1) options.output = DefaultExtension(names[1], ".PCX");
  if (options.createOutput) {
    if (!options.output.empty()) Fatal("too many arguments");
    options.output = BaseName(options.input) + ".PCX";
  }
  return options;
}

void ConvertGraphics(const GraphicsOptions& options) {
  OpenConverted(options.input);
  ClearUsageLine();
  ClassName cls = ReadClassName();
  switch (ClassKind(cls.name, cls.version)) {
    case PictureKind::kPainting:
      ConvertPainting(options.output, options.screen, options.waitKey, options.level);
      break;
    case PictureKind::kPhotoScrap:
      ConvertScrapFile(options);
      break;
    case PictureKind::kPhotoAlbum:
      ConvertPictureChains(options, kAlbumFirstChain);
      break;
    case PictureKind::kWriteDocument:
      ConvertPictureChains(options, kWriteFirstChain);
      break;
    case PictureKind::kNone:
      Fatal("not a graphic file");
  }
  CloseConverted();
}

}  // namespace geos::grafout
