// PEEKHEAD: the info block of a converted file, icon included.
#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "input/open_converted.h"
#include "tools/common/clean_slate.h"
#include "tools/common/tool_main.h"
#include "tools/peekhead/info_view.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "PEEKHEAD  Version 0.3",
    .description = "  Show the info chain of a GEOS file",
    .languageMark = true,
    .usageLine = "PEEKHEAD [/?] filename [options]",
    .lines = {"  filename    GEOS file"},
};

void Run(const std::vector<std::string>& args) {
  StartCleanSlate();
  std::vector<std::string> positional =
      ReadCommandLine({.usage = &kUsage, .languageOptions = true}, args);
  // Only the first two blocks are shown: a file whose chains are cut or
  // whose index is damaged still shows what it was, and then the fault.
  ConvertedFile file = OpenConvertedHeader(positional[0]);
  ClearUsageLine();
  InfoBlock info = file.GetInfoBlock();
  std::string name = file.ReadGeosFileName();
  const std::string fault = file.LayoutFault();
  const int64_t extra = file.BytesAfterLastChain();
  file.Close();
  WriteText(InfoReport(info, name, positional[0]));
  // The other tools ignore them; a repair may want to know they are there.
  if (extra > 0) Message(std::to_string(extra) + " bytes after the last record");
  if (!fault.empty()) PrintErrorLine(fault);
}

}  // namespace
}  // namespace geos

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::Run); }
