#include "tools/prosout/text_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "cvt/reader.h"
#include "frame/charset.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"

namespace geos {
namespace {

// The output is a DOS text file: every line ends with carriage return and
// line feed, also on standard output.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kFileBuffer = 1 << 16;
// Room beyond a full buffer for the piece that fills it, so that the buffer
// is made once and never moved while it grows.
constexpr std::size_t kPieceRoom = 1 << 12;

struct TextLayout {
  bool open = false;
  std::unique_ptr<OutputFile> file;  // null: standard output
  std::string pending;               // bytes not yet handed to the file
  uint16_t indent = 0;
  uint16_t paragraphIndent = 0;
  uint16_t width = kPageColumns;
  uint8_t alignment = kFlushLeft;
  uint8_t lineSpacing = 1;
  uint16_t tabCount = 0;
  std::array<uint16_t, kMaxTabStops> tabStops{};
  // A hanging indent: the first line of a paragraph starts this many columns
  // left of the indent, and is that much wider.
  uint16_t hanging = 0;
  bool firstLine = false;  // the line being assembled begins a paragraph
  // A paragraph begins with the next text: its indent is put in front of
  // it then, from the ruler in force by that time, which a ruler escape
  // right after a paragraph end or at the top of a page has set.
  bool paragraphStarts = false;
  bool wrapped = false;
  // The line being assembled, without the indent. It is not cut at 255
  // characters: the margins a damaged ruler gives can make a line that
  // long, and wrapping keeps it within the width plus one piece of text.
  std::string line;
  // What wrapping carries over to the next line while this one is written;
  // kept with its capacity, as the line is, so that lines cost no allocation.
  std::string carried;
  // The pending bytes in the file's character set, when they need a change.
  std::string converted;
};

TextLayout layout;

void FlushFile() {
  if (!layout.file || layout.pending.empty()) return;
  std::string_view text = layout.pending;
  // Code page 437 without marked host bytes goes to the file as it is.
  const Charset charset = TextFileCharset();
  if (charset != Charset::kCp437 || text.find(kHostBytesBegin) != std::string_view::npos) {
    layout.converted.clear();
    AppendInCharset(layout.converted, text, charset);
    text = layout.converted;
  }
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  layout.file->Write(bytes);  // a failed write is an internal failure
  layout.pending.clear();
}

void Emit(std::string_view bytes) {
  if (!layout.open) RaiseInternal(kFileNotOpen, kUnitTool, 0);
  if (!layout.file) {
    WriteText(bytes);
    return;
  }
  layout.pending.append(bytes);
  if (layout.pending.size() >= kFileBuffer) FlushFile();
}

void EmitBlanks(std::size_t n) {
  static const std::string kSpaces(256, ' ');
  for (; n > 0;) {
    std::size_t piece = std::min(n, kSpaces.size());
    Emit(std::string_view(kSpaces).substr(0, piece));
    n -= piece;
  }
}

void EmitSpacing() {
  for (int i = 1; i < layout.lineSpacing; ++i) Emit(kLineEnd);
}

void CenterInPlace(std::string& line, std::size_t width) {
  if (line.size() < width) line.insert(0, (width - line.size()) / 2, ' ');
}

// Block alignment: runs of blanks become one, the ends are trimmed, and the
// free columns are spread over the gaps so that the line fills the width
// exactly. Gap i (from 1) gets floor(i*extra/n) - floor((i-1)*extra/n)
// columns, which gives the later gaps the larger shares; the line is
// stretched from its end backwards, where what is written never overtakes
// what is still to be read.
void JustifyInPlace(std::string& line, std::size_t width) {
  if (line.size() > width) return;
  std::size_t packed = 0;
  std::size_t gaps = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' && (packed == 0 || line[packed - 1] == ' ')) continue;
    gaps += c == ' ';
    line[packed++] = c;
  }
  if (packed > 0 && line[packed - 1] == ' ') {
    --packed;
    --gaps;
  }
  line.resize(packed);
  if (packed == 0) return;
  if (gaps == 0) {
    CenterInPlace(line, width);
    return;
  }
  const std::uint64_t extra = width - packed + gaps;
  line.resize(width);
  char* text = line.data();
  std::size_t to = width;
  std::size_t gap = gaps;
  for (std::size_t from = packed; from-- > 0;) {
    if (text[from] != ' ') {
      text[--to] = text[from];
      continue;
    }
    const std::size_t share =
        static_cast<std::size_t>(gap * extra / gaps - (gap - 1) * extra / gaps);
    to -= share;
    std::memset(text + to, ' ', share);
    --gap;
  }
}

// The paragraph that begins here gets its indent (or its hanging first
// line) in front of its first text.
void BeginPendingParagraph() {
  if (!layout.paragraphStarts) return;
  layout.paragraphStarts = false;
  layout.line.append(layout.paragraphIndent, ' ');
  layout.firstLine = true;
}

// The columns of the line being assembled: a hanging first line is wider.
std::size_t LineWidth() { return layout.width + (layout.firstLine ? layout.hanging : 0); }

void AlignInPlace(std::string& line, uint8_t alignment) {
  const std::size_t width = LineWidth();
  switch (alignment) {
    case kCenter:
      CenterInPlace(line, width);
      return;
    case kFlushRight:
      if (line.size() < width) line.insert(0, width - line.size(), ' ');
      return;
    case kBlock:
      JustifyInPlace(line, width);
      return;
    default:
      return;
  }
}

// Writes the line as it stands, aligned and indented, with the closing text
// ("" or "|") and the line ends of the spacing; the line is empty after.
// The last line of a paragraph is not stretched: block alignment leaves it
// flush left, as print does.
void WritePendingLine(std::string_view closing, bool lastOfParagraph = false) {
  const uint8_t alignment =
      lastOfParagraph && layout.alignment == kBlock ? uint8_t{kFlushLeft} : layout.alignment;
  AlignInPlace(layout.line, alignment);
  EmitBlanks(layout.indent - (layout.firstLine ? layout.hanging : 0));
  layout.firstLine = false;
  Emit(layout.line);
  layout.line.clear();
  Emit(closing);
  Emit(kLineEnd);
  EmitSpacing();
}

// A line ended inside its paragraph (by wrapping, or by a tab beyond the
// last stop): aligned as every line but the last.
void BreakLine() {
  if (layout.line.empty() && layout.wrapped) return;
  WritePendingLine({});
  layout.wrapped = false;
}

// The line has grown past the width: break it at its last blank, wherever
// that is, so that a word goes whole onto the next line. A blank right after
// the width ends a line that fills it exactly. Only a line without a blank
// there, a word longer than the line, is written whole as a cut line.
void WrapLine() {
  const std::size_t width = LineWidth();
  const std::size_t blank = layout.line.rfind(' ', width);
  if (blank == std::string::npos) {
    WriteMarkupLine({});
    return;
  }
  layout.carried.assign(layout.line, blank + 1);
  layout.line.resize(blank);
  BreakLine();
  layout.wrapped = true;
  layout.line.swap(layout.carried);
  layout.carried.clear();
}

}  // namespace

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

std::string JustifyLine(std::string line, uint16_t width) {
  JustifyInPlace(line, width);
  return line;
}

void ResetLayout() {
  layout.file.reset();
  layout = TextLayout{};
}

void CreateTextOutput(const std::string& name) {
  layout.file.reset();
  layout.pending.clear();
  layout.pending.reserve(kFileBuffer + kPieceRoom);
  if (!name.empty()) {
    // The same document converted again leaves its text file as it was.
    layout.file = CreateConverterOutput(name, OutputFile::Mode::kKeepSame);
    if (!layout.file) Fatal("unable to create file " + ShownName(name));
  }
  layout.open = true;
  SetLayout(0, 0, kPageColumns, kFlushLeft);
  layout.line.clear();
  layout.wrapped = false;
  layout.paragraphStarts = false;
}

void CloseTextOutput() {
  WriteMarkupLine({});
  FlushFile();
  if (layout.file) {
    auto file = std::move(layout.file);
    file->Commit();
  }
  layout.open = false;
}

void AbandonTextOutput() {
  if (!layout.open) return;
  layout.open = false;
  if (!layout.file) return;
  try {
    FlushFile();
    layout.file->Commit();
  } catch (...) {
    // The run is ending with its own message; a second fault adds nothing,
    // and the file it left unwritten is removed with it.
  }
  layout.file.reset();
  layout.pending.clear();
}

void DiscardTextOutput() {
  layout.open = false;
  layout.file.reset();
  layout.pending.clear();
}

bool TextOutputOpen() { return layout.open; }

void SetLayout(uint8_t left, uint8_t paragraph, uint8_t right, uint8_t alignment) {
  if (left < right) {
    layout.indent = left;
    layout.width = static_cast<uint16_t>(right - left);
  } else {
    // Crossed or missing margins: the full page.
    layout.indent = 0;
    layout.width = kPageColumns;
  }
  layout.paragraphIndent = paragraph < layout.width ? paragraph : 0;
  layout.alignment = alignment <= kBlock ? alignment : uint8_t{kFlushLeft};
  layout.lineSpacing = 1;
  layout.tabCount = 0;
  layout.hanging = 0;
}

void SetHangingIndent(uint8_t columns) {
  layout.hanging = std::min<uint16_t>(columns, layout.indent);
}

void AddTabStop(uint16_t column) {
  if (layout.tabCount >= kMaxTabStops || column <= layout.indent ||
      column - layout.indent >= layout.width) {
    return;
  }
  uint16_t stop = static_cast<uint16_t>(column - layout.indent);
  std::size_t at = layout.tabCount++;
  while (at > 0 && layout.tabStops[at - 1] > stop) {
    layout.tabStops[at] = layout.tabStops[at - 1];
    --at;
  }
  layout.tabStops[at] = stop;
}

void SetLineSpacing(uint8_t n) { layout.lineSpacing = n == 0 ? 1 : n; }

void AppendText(std::string_view s) {
  BeginPendingParagraph();
  layout.line.append(s);
  if (layout.line.size() > LineWidth()) WrapLine();
}

void AppendCharacters(std::string_view run) {
  // As many at a time as fit before the line passes its width, where the
  // one-character appends would wrap it.
  if (!run.empty()) BeginPendingParagraph();
  while (!run.empty()) {
    const std::size_t width = LineWidth();
    const std::size_t room = layout.line.size() <= width ? width + 1 - layout.line.size() : 1;
    const std::size_t n = std::min(room, run.size());
    layout.line.append(run.substr(0, n));
    run.remove_prefix(n);
    if (layout.line.size() > width) WrapLine();
  }
}

void AdvanceToTab() {
  BeginPendingParagraph();
  if (layout.tabCount == 0) {
    AppendText(" ");
    return;
  }
  // Stops count from the indent; a hanging first line starts left of it.
  const std::size_t shift = layout.firstLine ? layout.hanging : 0;
  if (layout.line.size() >= layout.tabStops[layout.tabCount - 1] + shift) BreakLine();
  const std::size_t from = layout.firstLine ? layout.hanging : 0;
  // Every stop lies inside the width, so padding never needs a wrap.
  for (std::size_t i = 0; i < layout.tabCount; ++i) {
    if (layout.tabStops[i] + from > layout.line.size()) {
      layout.line.resize(layout.tabStops[i] + from, ' ');
      return;
    }
  }
}

void EndParagraph() {
  // An empty paragraph is a line of its indent, as one with text would be.
  BeginPendingParagraph();
  // The paragraph ended exactly where wrapping cut the line before.
  if (layout.line.empty() && layout.wrapped) return;
  WritePendingLine({}, true);
  layout.wrapped = false;
}

void IndentParagraph() { layout.paragraphStarts = true; }

void WriteMarkupLine(std::string_view s) {
  if (!layout.line.empty()) {
    WritePendingLine("|");
    layout.wrapped = true;
  }
  if (!s.empty()) {
    Emit(s);
    Emit(kLineEnd);
  }
}

LayoutView CurrentLayout() {
  return {layout.indent,
          layout.paragraphIndent,
          layout.width,
          layout.alignment,
          layout.lineSpacing,
          std::vector<uint16_t>(layout.tabStops.begin(), layout.tabStops.begin() + layout.tabCount),
          layout.wrapped,
          layout.line};
}

}  // namespace geos
