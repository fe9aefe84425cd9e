#include "tools/fontout/font_export.h"

#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "cvt/font_ids.h"
#include "cvt/font_size.h"
#include "cvt/layout.h"
#include "cvt/reader.h"
#include "frame/failure.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "picture/png_writer.h"
#include "tools/fontout/bdf_writer.h"
#include "tools/fontout/font_strike.h"
#include "tools/fontout/specimen.h"

namespace geos {
namespace {

std::string RawGeosName(const ConvertedFile& file) {
  DirEntry entry = file.GetDirEntry();
  return BytesToString(std::span(entry).subspan(dir::kName, dir::kNameLength));
}

// The character table the font's pixels were drawn for: the one chosen with
// /G or /E, which knows better than an id (a German font may carry the id of
// an English one, Telegraph's 16 say); else the one the font id table gives
// the font, and for an id it does not know the built-in default (English).
int FontLanguage(const ConvertedFile& file, std::optional<int> table) {
  if (table) return *table;
  FontFace face = FaceOfFont(ReadWord(file.GetInfoBlock(), info::kFontId));
  return face.language >= 0 ? face.language : DefaultLanguage();
}

void WriteWhole(const std::string& name, std::string_view text) {
  std::unique_ptr<OutputFile> file = CreateConverterOutput(name);
  if (!file) Fatal("unable to open output");
  file->File().Write(text);
  file->Commit();
}

}  // namespace

std::optional<ExportKind> ExportKindOf(std::string_view outputName) {
  std::string_view extension = SplitFileName(outputName).extension;
  if (EqualIgnoringCase(extension, ".bdf")) return ExportKind::kBdf;
  if (EqualIgnoringCase(extension, ".png")) return ExportKind::kPng;
  return std::nullopt;
}

std::string SizeFileName(std::string_view outputName, int size) {
  FileNameParts parts = SplitFileName(outputName);
  char digits[8];
  std::snprintf(digits, sizeof digits, ".%02d", size);
  return std::string(parts.directory) + std::string(parts.name) + digits +
         std::string(parts.extension);
}

void ExportFont(ConvertedFile& file, ExportKind kind, const std::string& outputName,
                std::optional<int> table) {
  BdfFace face{BdfFamily(RawGeosName(file)), FontLanguage(file, table)};
  std::string name = file.ReadGeosFileName();
  FontSizes fontSizes(file);
  std::vector<FontStrike> sizes;
  bool damaged = false;
  uint8_t n = 0;
  while (n <= font::kLastSizeChain) {
    FontStrike strike;
    if (LoadNextStrike(fontSizes, n, strike, WidthZero::kEmptyGlyph)) {
      if (kind == ExportKind::kBdf) {
        WriteWhole(SizeFileName(outputName, strike.size), BdfText(strike, face));
      } else {
        sizes.push_back(std::move(strike));
        // The picture holds every pixel of the sizes, so this also bounds
        // what the sizes keep until it is drawn.
        if (SizeOfSpecimen(name, sizes).Pixels() > specimen::kMaxPixels)
          Fatal("specimen too large");
      }
    } else if (!fontSizes.Fault().empty()) {
      // The text picture's message for the size, and on to the next one.
      PrintErrorLine(fontSizes.Fault());
      damaged = true;
    } else {
      break;  // no more sizes
    }
    ++n;
  }
  file.Close();
  if (!sizes.empty()) {
    PngWriter writer([](const std::string& file) {
      std::unique_ptr<OutputFile> output = CreateConverterOutput(file);
      if (!output) Fatal("unable to open output");
      return output;
    });
    if (WriteFailure failure = WriteSpecimen(DrawSpecimen(name, sizes), outputName, writer)) {
      Fatal(*failure);
    }
  }
  if (damaged) throw ToolExit{kExitFatal, ""};
}

}  // namespace geos
