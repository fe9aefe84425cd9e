#include <algorithm>
#include <string>

#include "fuzz/fuzz.h"

namespace geos::fuzz {
namespace {

std::vector<uint8_t> Seed(uint8_t mode, const std::string& text) {
  std::vector<uint8_t> input(1 + text.size());
  input[0] = mode;
  std::copy(text.begin(), text.end(), input.begin() + 1);
  return input;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::string long_text;
  for (int i = 0; i < 400; ++i)
    long_text += "A *paragraph* of **some** words, number " + std::to_string(i) + ".\n\n";
  std::string nested;
  for (int i = 0; i < 40; ++i) nested += std::string(static_cast<std::size_t>(i), ' ') + "- item\n";
  return {
      Seed(0, ""),
      Seed(4, "# Title\n\nSome *italic*, **bold** and ***both*** with `code`.\n\n## Part\n"),
      Seed(6, "- one\n- two\n  1. nested\n  2) more\n\n> quoted\n> > twice\n\n---\n\nafter\n"),
      Seed(12, "```\nlda #$00\n\tsta $d020\n```\n\n    indented code\n"),
      Seed(5,
           "![a](pic.png) text ![b](x.png) ![c](http://x.org/c.png) ![d](/abs.png)\n\n"
           "> ![e](sub/e%20f.pcx?q)\n"),
      Seed(1,
           "Gr\xC3\xBC\xC3\x9F"
           "e @[\\]{|}~ \xE2\x82\xAC <b>raw</b>\n\n<div>\nblock\n</div>\n"),
      Seed(2, "a  \nb\\\nc [link](u \"t\") <http://auto.link>\n"),
      Seed(4, long_text),
      Seed(0, nested),
      Seed(0, std::string(200, '>') + " deep\n"),
      Seed(0, std::string(70, '-') + "\n\n---\n\n***\n"),
  };
}

}  // namespace geos::fuzz
