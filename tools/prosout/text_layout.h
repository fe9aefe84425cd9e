// PROSOUT's text output: assembles converted text into lines that imitate the
// GEOS page (margins, tab stops, alignment, line spacing) and writes them,
// with the "###" markup lines, to the output file or standard output. Knows
// nothing of geoWrite bytes; the decoder hands it text and layout settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace geos {

inline constexpr uint16_t kPageColumns = 78;  // a full page line of text
inline constexpr int kMaxTabStops = 8;

enum Alignment : uint8_t { kFlushLeft = 0, kCenter = 1, kFlushRight = 2, kBlock = 3 };

void ResetLayout();
// Standard output when name is empty; "unable to create file" when it fails
// or when the name is that of a converted file. The file appears under its
// name when it is closed, whole.
void CreateTextOutput(const std::string& name);
void CloseTextOutput();
// After a fatal error: writes out what was already laid out and puts the
// file in place without finishing it. Never fails: a file that cannot be
// written whole is removed.
void AbandonTextOutput();
// After an internal failure: the file is removed, whatever it holds.
void DiscardTextOutput();
bool TextOutputOpen();

void SetLayout(uint8_t left, uint8_t paragraph, uint8_t right, uint8_t alignment);
void AddTabStop(uint16_t column);  // counted from the page's left edge
void SetLineSpacing(uint8_t n);
// The first line of each paragraph starts this many columns left of the
// indent (at most the indent); SetLayout clears it.
void SetHangingIndent(uint8_t columns);

void AppendText(std::string_view s);
// Characters of one byte each, as AppendText of each in turn.
void AppendCharacters(std::string_view run);
void AdvanceToTab();
// The pending line as the last line of its paragraph (never stretched by
// block alignment).
void EndParagraph();
// A paragraph begins: at the top of a page and after each paragraph end.
// Its first text (or tab, or its end when it is empty) gets the paragraph
// indent, or starts the hanging first line, of the ruler in force then; a
// markup line before it writes no line of blanks.
void IndentParagraph();
void WriteMarkupLine(std::string_view s);

// Internal steps, open to the unit tests.
std::string JustifyLine(std::string line, uint16_t width);
std::string Blanks(std::size_t n);

// The layout as it stands, for tests.
struct LayoutView {
  uint16_t indent;
  uint16_t paragraphIndent;
  uint16_t width;
  uint8_t alignment;
  uint8_t lineSpacing;
  std::vector<uint16_t> tabStops;
  bool wrapped;
  std::string line;
};
LayoutView CurrentLayout();

}  // namespace geos
