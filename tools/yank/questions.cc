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

// A name typed at the R answer: used as typed, extension added, but only in
// the current directory.
bool AcceptableNewName(const std::string& line) {
  return !line.empty() && line.find('/') == std::string::npos && line != "." && line != "..";
}

}  // namespace

bool AskTakeEntry(const std::string& entryLine) {
  AskForKey((PromptsApart() ? entryLine : "") + " (Y,n)? ");
  char answer = AskKey("YN", true);
  PromptText(std::string(1, answer));
  EndPromptLine();
  return answer == 'Y';
}

std::optional<std::string> AskOverwrite(std::string target, const std::string& extension,
                                        bool& overwriteAll) {
  while (!overwriteAll && FileExists(target)) {
    AskForKey("YANK: Warning! " + target + " already exists. Overwrite (y/n/a/r)? ");
    char answer = AskKey("ANRY", false);
    PromptText(std::string(1, answer) + "\n");
    if (answer == 'N') return std::nullopt;
    if (answer == 'Y') break;
    if (answer == 'A') overwriteAll = true;
    if (answer == 'R') {
      PromptText("New name? ");
      std::optional<std::string> line = ReadLine();
      // When no line can come, nothing ended the prompt's line; the question
      // that follows starts one of its own.
      if (!line) PromptText("\n");
      if (line && AcceptableNewName(*line)) target = DefaultExtension(*line, extension);
    }
  }
  return target;
}

}  // namespace geos
