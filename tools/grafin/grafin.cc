#include "tools/grafin/grafin.h"

#include <ctime>
#include <limits>
#include <memory>

#include "cvt/petscii_name.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "picture/card_fit.h"
#include "picture/paint.h"
#include "picture/rgb_picture.h"
#include "picture/scale.h"
#include "picture/scrap.h"
#include "tools/common/clean_slate.h"
#include "tools/common/made_file_names.h"
#include "tools/grafin/document.h"
#include "tools/grafin/icon.h"

namespace geos::grafin {
namespace {

const UsageScreen kUsage{
    .versionText = "GRAFIN  Version 0.3",
    .description = "  Convert pictures to GEOS files",
    .languageMark = true,
    .usageLine = "GRAFIN [/?] picture... [output] [options]",
    .lines = {"  picture     PNG, PCX, PBM, PGM or PPM picture",
              "  output      converted file (.CVT)", "    /S          photo scrap",
              "    /A          one photo album of all pictures",
              "    /C          cut a larger picture to the page",
              "    /Z          scale a larger picture down to the page", "    /D          dither",
              "    /M          two colours: black on white",
              "    /O          replace converted files", "    -N:name     GEOS file name"},
};

// No picture file a page can take is near this size; a larger one is not read.
constexpr int64_t kLargestPictureFile = int64_t{256} << 20;

// The largest picture of each kind: a geoPaint page; a scrap or album page
// of the GEOS screen, as GEOS and GRAFOUT show them.
struct PageSize {
  int width, height;
  const char* what;
};
constexpr PageSize kPaintPage{kPaintWidth, 45 * kStripLines, "geoPaint page"};
constexpr PageSize kScrapPage{kScrapMaxWidth * 8, kScrapMaxHeight, "photo scrap"};

std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// One picture file, read whole while the usage line stands.
struct PictureFile {
  std::string name;
  std::vector<uint8_t> bytes;
  int64_t modified = 0;
};

PictureFile ReadPictureFile(const std::string& name) {
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(name);
  if (!file) Fatal("unable to open file " + ShownName(name));
  PictureFile picture{name, {}, file->ModifiedTime().value_or(std::time(nullptr))};
  const int64_t size = file->Size();
  if (size > kLargestPictureFile)
    Fatal("picture file too large [more than 256 MiB] " + ShownName(name));
  picture.bytes.resize(static_cast<std::size_t>(size));
  picture.bytes.resize(file->Read(picture.bytes));
  file->Close();
  return picture;
}

// A picture ready for its page: read, and cut or scaled when it is larger.
struct PagePicture {
  RgbPicture picture;
  std::string report;  // "LOGO.PNG 320 x 200", and how it was made to fit
};

PagePicture PictureForPage(const PictureFile& file, const PageSize& page, Oversize oversize) {
  PictureRead read = ReadPcPicture(file.bytes);
  if (!read.error.empty()) Fatal(read.error + " in " + ShownName(file.name));
  PagePicture out{std::move(read.picture), ShownName(FilePart(file.name))};
  RgbPicture& p = out.picture;
  out.report += " " + SizeText(p.width, p.height);
  if (p.width <= page.width && p.height <= page.height) return out;
  switch (oversize) {
    case Oversize::kRefuse:
      Fatal("picture too large for a " + std::string(page.what) + " [" +
            SizeText(p.width, p.height) + ", at most " + SizeText(page.width, page.height) +
            "; /C cuts, /Z scales] in " + ShownName(file.name));
    case Oversize::kCut:
      p = CutPicture(p, page.width, page.height);
      out.report += " cut to " + SizeText(p.width, p.height);
      break;
    case Oversize::kScale: {
      PictureSize size = FittedSize(p.width, p.height, page.width, page.height);
      p = ScalePictureDown(p, size.width, size.height);
      out.report += " scaled to " + SizeText(p.width, p.height);
      break;
    }
  }
  return out;
}

// One converted file to write, and the lines that report it.
struct Output {
  std::string name;
  std::vector<std::size_t> pictures;  // indexes into the command line's pictures
};

std::vector<Output> OutputsOf(const GrafinCommandLine& cl) {
  std::vector<Output> outputs;
  if (cl.kind == GeosPicture::kAlbum) {
    Output album{cl.output.empty() ? ConvertedNameOf(cl.pictures[0]) : cl.output, {}};
    for (std::size_t i = 0; i < cl.pictures.size(); ++i) album.pictures.push_back(i);
    outputs.push_back(album);
    return outputs;
  }
  for (std::size_t i = 0; i < cl.pictures.size(); ++i) {
    std::string name = cl.output.empty() ? ConvertedNameOf(cl.pictures[i]) : cl.output;
    for (const Output& o : outputs)
      if (o.name == name) Fatal("two pictures for one file " + ShownName(name));
    outputs.push_back({name, {i}});
  }
  return outputs;
}

std::string GeosNameOf(const GrafinCommandLine& cl, std::string_view hostName) {
  if (cl.geosName) return *cl.geosName;
  return PetsciiNameOf(SplitFileName(hostName).name);
}

CardPicture Fitted(const RgbPicture& picture, const GrafinCommandLine& cl, int cards, int lines) {
  return FitCards(picture, cards, lines, {.dither = cl.dither, .twoColours = cl.twoColours});
}

struct Made {
  std::vector<uint8_t> bytes;
  std::vector<std::string> lines;
};

// A compacted bitmap holds width x height / 8 colours: with a height that
// is no multiple of 8 the last cards of the partial card row have none and
// show black. Said when that changes the picture.
std::string LostColoursLine(const CardPicture& cards, const std::string& name) {
  const std::size_t kept = cards.bitmap.size() / 8;
  const int top = cards.lines / 8 * 8;
  int lost = 0;
  for (std::size_t i = kept; i < cards.colours.size(); ++i) {
    // A card that shows black in both its colours loses nothing.
    const int c = static_cast<int>(i % static_cast<std::size_t>(cards.cards));
    const uint8_t colour = cards.colours[i];
    bool black = true;
    for (int y = top; y < cards.lines; ++y) {
      const uint8_t bits = cards.bitmap[static_cast<std::size_t>(y) * cards.cards + c];
      black =
          black && (bits == 0x00 || (colour >> 4) == 0) && (bits == 0xFF || (colour & 0x0F) == 0);
    }
    lost += !black;
  }
  if (lost == 0) return "";
  return "WARNING: colours of " + std::to_string(lost) + (lost == 1 ? " card" : " cards") +
         " lost [height " + std::to_string(cards.lines) + " is no multiple of 8] in " + name;
}

Made MakeOutput(const GrafinCommandLine& cl, const Output& output,
                const std::vector<PictureFile>& files) {
  const PageSize& page = cl.kind == GeosPicture::kPaint ? kPaintPage : kScrapPage;
  std::vector<PagePicture> pictures;
  DocumentLabel label;
  label.geosName =
      GeosNameOf(cl, cl.kind == GeosPicture::kAlbum ? output.name : files[output.pictures[0]].name);
  int64_t newest = std::numeric_limits<int64_t>::min();
  std::string from;
  for (std::size_t i : output.pictures) {
    pictures.push_back(PictureForPage(files[i], page, cl.oversize));
    newest = std::max(newest, files[i].modified);
    from += (from.empty() ? "from " : ", ") + InfoTextOf(FilePart(files[i].name));
  }
  label.date = GeosDateOf(newest);
  label.description = from;
  label.icon = IconOf(pictures[0].picture);
  // GEOS names are shown in the character table of /G or /E.
  const std::string quoted = "\"" + GeosStringToText(label.geosName) + "\"";
  Made made;
  switch (cl.kind) {
    case GeosPicture::kPaint: {
      const RgbPicture& p = pictures[0].picture;
      const int lines = (p.height + kStripLines - 1) / kStripLines * kStripLines;
      made.bytes = PaintDocument(Fitted(p, cl, kPaintCards, lines), label);
      made.lines.push_back(pictures[0].report + " -> " + ShownName(output.name) + " " + quoted);
      break;
    }
    case GeosPicture::kScrap: {
      const RgbPicture& p = pictures[0].picture;
      const CardPicture cards = Fitted(p, cl, (p.width + 7) / 8, p.height);
      made.bytes = PhotoScrapFile(cards, label);
      made.lines.push_back(pictures[0].report + " -> " + ShownName(output.name) + " " + quoted);
      if (std::string lost = LostColoursLine(cards, ShownName(files[output.pictures[0]].name));
          !lost.empty())
        made.lines.push_back(lost);
      break;
    }
    case GeosPicture::kAlbum: {
      std::vector<CardPicture> pages;
      std::vector<std::string> names;
      made.lines.push_back(ShownName(output.name) + " " + quoted + ", photo album of " +
                           std::to_string(pictures.size()) +
                           (pictures.size() == 1 ? " page" : " pages"));
      for (std::size_t k = 0; k < pictures.size(); ++k) {
        const RgbPicture& p = pictures[k].picture;
        pages.push_back(Fitted(p, cl, (p.width + 7) / 8, p.height));
        names.push_back(PetsciiNameOf(SplitFileName(files[output.pictures[k]].name).name));
        made.lines.push_back("  " + std::to_string(k + 1) + ": " + pictures[k].report + " \"" +
                             GeosStringToText(names.back()) + "\"");
        if (std::string lost =
                LostColoursLine(pages.back(), ShownName(files[output.pictures[k]].name));
            !lost.empty())
          made.lines.push_back(lost);
      }
      made.bytes = PhotoAlbumFile(pages, names, label);
      break;
    }
  }
  return made;
}

std::string ExistsText(const std::string& name) {
  return "file exists " + ShownName(name) + " [/O replaces it]";
}

}  // namespace

GrafinCommandLine ReadGrafinCommandLine(const std::vector<std::string>& args) {
  GrafinCommandLine cl;
  bool scrap = false, album = false, cut = false, scale = false;
  auto option = [&](char letter) {
    switch (letter) {
      case 'S':
        return scrap = true;
      case 'A':
        return album = true;
      case 'C':
        return cut = true;
      case 'Z':
        return scale = true;
      case 'D':
        return cl.dither = true;
      case 'M':
        return cl.twoColours = true;
      case 'O':
        return cl.overwrite = true;
      default:
        return false;
    }
  };
  auto valueOption = [&cl](char letter, std::string_view value) {
    if (letter != 'N') return false;
    cl.geosName = GeosNameOption(value);
    return true;
  };
  std::vector<std::string> positional =
      ReadCommandLine({.usage = &kUsage,
                       .languageOptions = true,
                       .maxPositional = std::numeric_limits<std::size_t>::max(),
                       .option = option,
                       .valueOption = valueOption},
                      args);
  if (scrap && album) Fatal("/S and /A exclude each other");
  if (cut && scale) Fatal("/C and /Z exclude each other");
  cl.kind = album ? GeosPicture::kAlbum : scrap ? GeosPicture::kScrap : GeosPicture::kPaint;
  cl.oversize = cut ? Oversize::kCut : scale ? Oversize::kScale : Oversize::kRefuse;
  cl.output = TakeOutputArgument(positional);
  cl.pictures = positional;
  const bool oneFile = album || cl.pictures.size() == 1;
  if (!cl.output.empty() && !oneFile) Fatal("too many arguments");
  if (cl.geosName && !oneFile) Fatal("-N names one file [one picture, or /A]");
  if (album && cl.pictures.size() > static_cast<std::size_t>(kMostAlbumPages))
    Fatal("too many album pages [" + std::to_string(cl.pictures.size()) + ", at most 127]");
  return cl;
}

void RunGrafin(const std::vector<std::string>& args) {
  StartCleanSlate();
  GrafinCommandLine cl = ReadGrafinCommandLine(args);
  std::vector<Output> outputs = OutputsOf(cl);
  // Nothing is read, nor anything written, while one of them would be refused.
  if (!cl.overwrite) {
    for (const Output& o : outputs)
      if (EntryExists(o.name)) Fatal(ExistsText(o.name));
  }
  std::vector<PictureFile> files;
  for (const std::string& name : cl.pictures) files.push_back(ReadPictureFile(name));
  ClearUsageLine();
  // Every file is made before the first is written: a bad picture leaves
  // nothing behind.
  std::vector<Made> made;
  for (const Output& o : outputs) made.push_back(MakeOutput(cl, o, files));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string& name = outputs[i].name;
    std::unique_ptr<OutputFile> out = OutputFile::Create(
        name, cl.overwrite ? OutputFile::Mode::kReplace : OutputFile::Mode::kNew);
    if (!out) Fatal("unable to create file " + ShownName(name));
    out->Write(made[i].bytes);
    if (!out->Commit()) Fatal(ExistsText(name));
    // The report goes to standard output, its warnings to standard error.
    for (const std::string& line : made[i].lines) {
      if (line.rfind("WARNING: ", 0) == 0) {
        WriteDiagnostic(line);
      } else {
        Message(line);
      }
    }
  }
}

}  // namespace geos::grafin
