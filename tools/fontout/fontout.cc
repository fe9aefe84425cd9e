#include "tools/fontout/fontout.h"

#include "cvt/font_size.h"
#include "cvt/layout.h"
#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"
#include "input/open_converted.h"
#include "tools/fontout/font_export.h"
#include "tools/fontout/font_output.h"
#include "tools/fontout/font_picture.h"
#include "tools/fontout/font_strike.h"
#include "tools/common/clean_slate.h"
#include "tools/common/output_guard.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "FONTOUT  Version 0.3",
    .description = "  Convert GEOS font files",
    .languageMark = true,
    .usageLine = "FONTOUT [/?] filename [output] [options]",
    .lines = {"  filename  GEOS file", "  output    output file",
              "    /F        create output file"},
    .languageColumn = 14,
};

struct Names {
  std::string input;
  std::string output;        // empty: standard output
  std::optional<int> table;  // the language /G or /E chose, the last one given
};

Names ReadFontCommandLine(const std::vector<std::string>& args) {
  bool create = false;
  std::optional<int> table;
  auto option = [&](char letter) {
    if (letter == 'G' || letter == 'E') {
      table = letter == 'G' ? kGerman : kEnglish;
      SetLanguage(*table);
    } else if (letter == 'F') {
      create = true;
    } else {
      return false;
    }
    return true;
  };
  std::vector<std::string> positional = ReadCommandLine(
      {.usage = &kUsage, .languageOptions = false, .maxPositional = 2, .option = option}, args);
  Names names{positional[0], {}, table};
  if (positional.size() > 1) {
    if (create) Fatal("too many arguments");
    names.output = DefaultExtension(positional[1], kFontExtension);
  } else if (create) {
    // Named after the input, in the current directory.
    names.output = InputBaseName(positional[0]) + std::string(kFontExtension);
  }
  return names;
}

}  // namespace

std::string FontTitle(const ConvertedFile& file) {
  InfoBlock block = file.GetInfoBlock();
  return file.ReadGeosFileName() + "[" + std::to_string(ReadWord(block, info::kFontId)) + "]";
}

void RunFontout(const std::vector<std::string>& args) {
  StartCleanSlate();
  Names names = ReadFontCommandLine(args);
  ConvertedFile file = OpenConverted(names.input);
  ConvertFont(file, names.output, names.table);
}

void ConvertFont(ConvertedFile& file, const std::string& outputName, std::optional<int> table) {
  if (file.GetInfoBlock()[info::kGeosType] != kGeosTypeFont) Fatal("not a font");
  if (std::optional<ExportKind> kind = ExportKindOf(outputName)) {
    ClearUsageLine();
    ExportFont(file, *kind, outputName, table);
    return;
  }
  std::string title = FontTitle(file);
  FontOutput output;
  if (!output.OpenFontOutput(outputName)) Fatal("unable to open output");
  FontDrawing drawing(output);
  ClearUsageLine();

  // The sizes before a faulty one are complete in the output before the
  // run ends with its message, also when the fault ends the run at once; an
  // output that cannot be written whole is not left behind.
  FontSizes sizes(file);
  GuardOutput(
      [&] {
        uint8_t n = 0;
        FontStrike size;
        while (LoadNextStrike(sizes, n, size)) {
          drawing.WriteSize(title, size);
          drawing.StartDrawing();
          ++n;
        }
        // A faulty size ends the loop with its message kept.
        if (!sizes.Fault().empty()) {
          output.CloseFontOutputAfterFault();
        } else {
          output.CloseFontOutput();
        }
      },
      [&] { output.CloseFontOutputAfterFault(); }, [&] { output.DiscardFontOutput(); });
  if (!sizes.Fault().empty()) Fatal(sizes.Fault());
  file.Close();
}

}  // namespace geos
