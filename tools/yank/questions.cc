#include "tools/yank/questions.h"

#include <cctype>
#include <string_view>

#include "frame/text.h"
#include "host/files.h"
#include "host/terminal.h"

namespace geos {
namespace {

// Keys upper-cased until one of the letters (or Enter, when it counts) comes;
// extended keys and other keys are ignored. End of input answers N, which
// loses nothing.
char AskKey(std::string_view letters, bool enterIsYes) {
  for (;;) {
    int key = ReadKey();
    if (key == kEndOfInput) return 'N';
    if (key == 0) {
      ReadKey();  // the scan code of a cursor or function key
      continue;
    }
    if (enterIsYes && key == kKeyEnter) return 'Y';
    char c = static_cast<char>(std::toupper(key));
    if (key < 0x80 && letters.find(c) != std::string_view::npos) return c;
  }
}

void EndPromptLine() {
  if (PromptsApart()) PromptText("\n");
}

}  // namespace

bool AskTakeEntry(const std::string& entryLine) {
  AskForKey((PromptsApart() ? entryLine : "") + " (Y,n)? ");
  char answer = AskKey("YN", true);
  PromptText(std::string(1, answer));
  EndPromptLine();
  return answer == 'Y';
}

std::optional<OverwriteAnswer> AskOverwrite(std::string target, const std::string& extension,
                                            bool& overwriteAll) {
  // The name is tested as it will be created: exactly, with one look. A file
  // that differs only in letter case is another file on this host.
  while (!overwriteAll && EntryExists(target)) {
    AskForKey("YANK: Warning! " + ShownName(target) + " already exists. Overwrite (y/n/a/r)? ");
    char answer = AskKey("ANRY", false);
    PromptText(std::string(1, answer) + "\n");
    if (answer == 'N') return std::nullopt;
    if (answer == 'Y') return OverwriteAnswer{target, true};
    if (answer == 'A') overwriteAll = true;
    if (answer == 'R') {
      AskForLine("New name? ");
      std::optional<std::string> line = ReadLine();
      // When no line can come, nothing ended the prompt's line; the question
      // that follows starts one of its own.
      if (!line) PromptText("\n");
      if (line && !line->empty()) target = DefaultExtension(*line, extension);
    }
  }
  return OverwriteAnswer{target, overwriteAll};
}

}  // namespace geos
