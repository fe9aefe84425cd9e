// PROSOUT: one GEOS text file (geoWrite document, text scrap, text album or
// Notes) as laid-out plain text, on standard output or into a file, or as
// HTML or RTF when the output name ends in ".html", ".htm" or ".rtf".
#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"
#include "input/open_converted.h"
#include "tools/common/clean_slate.h"
#include "tools/common/output_guard.h"
#include "tools/common/tool_main.h"
#include "tools/prosout/document.h"
#include "tools/prosout/output_form.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "PROSOUT  Version 0.3",
    .description = "  Convert GEOS text files",
    .languageMark = true,
    .usageLine = "PROSOUT [/?] input [output] [options]",
    .lines = {"  input       GEOS text file", "  output      text output file",
              "    /V          verbose", "    /F          create output file",
              "    /W          web page: HTML output (.HTM)"},
};

void Run(const std::vector<std::string>& args) {
  StartCleanSlate();

  bool verbose = false;
  bool create = false;
  bool html = false;
  bool languageGiven = false;
  // /G and /E are read here: given, the language holds for the whole text.
  CommandLineForm form{.usage = &kUsage, .languageOptions = false, .maxPositional = 2};
  form.option = [&](char letter) {
    if (letter == 'G' || letter == 'E') {
      SetLanguage(letter == 'G' ? kGerman : kEnglish);
      languageGiven = true;
    } else if (letter == 'V')
      verbose = true;
    else if (letter == 'F')
      create = true;
    else if (letter == 'W')
      html = true;
    else
      return false;
    return true;
  };
  std::vector<std::string> names = ReadCommandLine(form, args);
  const std::string input = DefaultExtension(names[0], ".CVT");
  // The output form follows the output name's extension; /W makes HTML the
  // default (/H is the usage screen in every tool).
  const std::string extension = html ? ".HTM" : ".TXT";
  std::string output = names.size() > 1 ? DefaultExtension(names[1], extension) : "";
  if (create) {
    if (names.size() > 1) Fatal("too many arguments");
    output = InputBaseName(input) + extension;  // in the current directory
  }

  ConvertedFile file = OpenConverted(input);
  ClearUsageLine();
  std::unique_ptr<DocumentWriter> writer = MakeWriter(FormOfName(output), output, verbose);
  DocumentDecoder document(file, languageGiven);
  // A fatal error in the document leaves the output as far as it was
  // written, unfinished; a failure of the output itself leaves none.
  GuardOutput(
      [&] {
        document.StartDocument(*writer);
        document.ConvertDocument();
        document.EndDocument();
      },
      [&] { document.AbandonDocument(); }, [&] { document.DiscardDocument(); });
  file.Close();
}

}  // namespace
}  // namespace geos

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::Run); }
