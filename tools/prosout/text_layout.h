// PROSOUT's text output: assembles converted text into lines that imitate the
// GEOS page (margins, tab stops, alignment, line spacing) and writes them,
// with the "###" markup lines, to the output file or standard output. Knows
// nothing of geoWrite bytes; the decoder hands it text and layout settings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/files.h"

namespace geos {

inline constexpr uint16_t kPageColumns = 78;  // a full page line of text
inline constexpr int kMaxTabStops = 8;

enum Alignment : uint8_t { kFlushLeft = 0, kCenter = 1, kFlushRight = 2, kBlock = 3 };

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

// One text output and the layout of the lines going into it.
class TextLayout {
 public:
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
  bool TextOutputOpen() const;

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

  LayoutView CurrentLayout() const;

 private:
  void FlushFile();
  void Emit(std::string_view bytes);
  void EmitBlanks(std::size_t n);
  void EmitSpacing();
  std::size_t LineWidth() const;
  void AlignInPlace(std::string& line, uint8_t alignment) const;
  void WritePendingLine(std::string_view closing, bool lastOfParagraph = false);
  void BreakLine();
  void WrapLine();
  void BeginPendingParagraph();

  bool open_ = false;
  std::unique_ptr<OutputFile> file_;  // null: standard output
  std::string pending_;               // bytes not yet handed to the file
  uint16_t indent_ = 0;
  uint16_t paragraphIndent_ = 0;
  uint16_t width_ = kPageColumns;
  uint8_t alignment_ = kFlushLeft;
  uint8_t lineSpacing_ = 1;
  uint16_t tabCount_ = 0;
  std::array<uint16_t, kMaxTabStops> tabStops_{};
  // A hanging indent: the first line of a paragraph starts this many columns
  // left of the indent, and is that much wider.
  uint16_t hanging_ = 0;
  bool firstLine_ = false;  // the line being assembled begins a paragraph
  // A paragraph begins with the next text: its indent is put in front of
  // it then, from the ruler in force by that time, which a ruler escape
  // right after a paragraph end or at the top of a page has set.
  bool paragraphStarts_ = false;
  bool wrapped_ = false;
  // The line being assembled, without the indent. It is not cut at 255
  // characters: the margins a damaged ruler gives can make a line that
  // long, and wrapping keeps it within the width plus one piece of text.
  std::string line_;
  // What wrapping carries over to the next line while this one is written;
  // kept with its capacity, as the line is, so that lines cost no allocation.
  std::string carried_;
  // The pending bytes in the file's character set, when they need a change.
  std::string converted_;
};

}  // namespace geos
