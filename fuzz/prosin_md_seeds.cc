#include <string>

#include "fuzz/fuzz.h"
#include "fuzz/prosin_input.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::string long_text;
  for (int i = 0; i < 400; ++i)
    long_text += "A *paragraph* of **some** words, number " + std::to_string(i) + ".\n\n";
  std::string nested;
  for (int i = 0; i < 40; ++i) nested += std::string(static_cast<std::size_t>(i), ' ') + "- item\n";
  return {
      ProsinInput(0, ""),
      ProsinInput(4, "# Title\n\nSome *italic*, **bold** and ***both*** with `code`.\n\n## Part\n"),
      ProsinInput(6,
                  "- one\n- two\n  1. nested\n  2) more\n\n> quoted\n> > twice\n\n---\n\nafter\n"),
      ProsinInput(12, "```\nlda #$00\n\tsta $d020\n```\n\n    indented code\n"),
      ProsinInput(5,
                  "![a](pic.png) text ![b](x.png) ![c](http://x.org/c.png) ![d](/abs.png)\n\n"
                  "> ![e](sub/e%20f.pcx?q)\n"),
      ProsinInput(1,
                  "Gr\xC3\xBC\xC3\x9F"
                  "e @[\\]{|}~ \xE2\x82\xAC <b>raw</b>\n\n<div>\nblock\n</div>\n"),
      ProsinInput(2, "a  \nb\\\nc [link](u \"t\") <http://auto.link>\n"),
      ProsinInput(4, long_text),
      ProsinInput(0, nested),
      ProsinInput(0, std::string(200, '>') + " deep\n"),
      ProsinInput(0, std::string(70, '-') + "\n\n---\n\n***\n"),
  };
}

}  // namespace geos::fuzz
