#include "tools/prosout/text_layout.h"

#include <algorithm>
#include <array>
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

struct TextLayout {
  bool open = false;
  std::unique_ptr<OutputFile> file;  // null: standard output
  std::string pending;             // bytes not yet handed to the file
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
  bool wrapped = false;
  // The line being assembled, without the indent. It is not cut at 255
  // characters: the margins a damaged ruler gives can make a line that
  // long, and wrapping keeps it within the width plus one piece of text.
  std::string line;
};

TextLayout layout;

void FlushFile() {
  if (!layout.file || layout.pending.empty()) return;
  std::string text;
  AppendInCharset(text, layout.pending, TextFileCharset());
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  layout.file->File().Write(bytes);  // a failed write is an internal failure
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

std::string Centered(std::string line, uint16_t width) {
  if (line.size() < width) line.insert(0, (width - line.size()) / 2, ' ');
  return line;
}

// The columns of the line being assembled: a hanging first line is wider.
std::size_t LineWidth() { return layout.width + (layout.firstLine ? layout.hanging : 0); }

std::string AlignLine(std::string line, uint8_t alignment) {
  const std::size_t width = LineWidth();
  switch (alignment) {
    case kCenter:
      return Centered(std::move(line), static_cast<uint16_t>(width));
    case kFlushRight:
      if (line.size() < width) line.insert(0, width - line.size(), ' ');
      return line;
    case kBlock:
      return JustifyLine(std::move(line), static_cast<uint16_t>(width));
    default:
      return line;
  }
}

// Writes the line as it stands, aligned and indented, with the closing text
// ("" or "|") and the line ends of the spacing; the line is empty after.
// The last line of a paragraph is not stretched: block alignment leaves it
// flush left, as print does.
void WritePendingLine(std::string_view closing, bool lastOfParagraph = false) {
  const uint8_t alignment =
      lastOfParagraph && layout.alignment == kBlock ? uint8_t{kFlushLeft} : layout.alignment;
  std::string text = AlignLine(std::move(layout.line), alignment);
  layout.line.clear();
  EmitBlanks(layout.indent - (layout.firstLine ? layout.hanging : 0));
  layout.firstLine = false;
  Emit(text);
  Emit(closing);
  Emit(kLineEnd);
  EmitSpacing();
}

// The line has grown past the width: break it at the rightmost blank in its
// right half, or, when there is none, write it whole as a cut line.
// A line ended inside its paragraph (by wrapping, or by a tab beyond the
// last stop): aligned as every line but the last.
void BreakLine() {
  if (layout.line.empty() && layout.wrapped) return;
  WritePendingLine({});
  layout.wrapped = false;
}

void WrapLine() {
  const std::size_t width = LineWidth();
  const std::size_t lowest = std::max<std::size_t>(width / 2, 1);
  for (std::size_t p = width; p >= lowest; --p) {  // p counts from 1
    if (layout.line[p - 1] != ' ') continue;
    std::string rest = layout.line.substr(p);
    layout.line.resize(p - 1);
    BreakLine();
    layout.wrapped = true;
    layout.line = std::move(rest);
    return;
  }
  WriteMarkupLine({});
}

}  // namespace

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

std::string JustifyLine(std::string line, uint16_t width) {
  if (line.size() > width) return line;
  std::string packed;
  packed.reserve(line.size());
  for (char c : line) {
    if (c == ' ' && !packed.empty() && packed.back() == ' ') continue;
    packed.push_back(c);
  }
  if (!packed.empty() && packed.front() == ' ') packed.erase(0, 1);
  if (!packed.empty() && packed.back() == ' ') packed.pop_back();
  if (packed.empty()) return packed;
  const std::size_t n = std::count(packed.begin(), packed.end(), ' ');
  if (n == 0) return Centered(std::move(packed), width);
  // Spread the free columns over the gaps; a running remainder gives the
  // later gaps the larger shares, and the line fills the width exactly.
  const std::size_t extra = width - packed.size() + n;
  std::string out;
  out.reserve(width);
  std::size_t acc = 0;
  for (char c : packed) {
    if (c != ' ') {
      out.push_back(c);
      continue;
    }
    acc += extra;
    out.append(acc / n, ' ');
    acc %= n;
  }
  return out;
}

void ResetLayout() {
  layout.file.reset();
  layout = TextLayout{};
}

void CreateTextOutput(const std::string& name) {
  layout.file.reset();
  layout.pending.clear();
  if (!name.empty()) {
    layout.file = CreateConverterOutput(name);
    if (!layout.file) Fatal("unable to create file " + ShownName(name));
  }
  layout.open = true;
  SetLayout(0, 0, kPageColumns, kFlushLeft);
  layout.line.clear();
  layout.wrapped = false;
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

void SetHangingIndent(uint8_t columns) { layout.hanging = std::min<uint16_t>(columns, layout.indent); }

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
  layout.line.append(s);
  if (layout.line.size() > LineWidth()) WrapLine();
}

void AppendCharacters(std::string_view run) {
  // As many at a time as fit before the line passes its width, where the
  // one-character appends would wrap it.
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
  // The paragraph ended exactly where wrapping cut the line before.
  if (layout.line.empty() && layout.wrapped) return;
  WritePendingLine({}, true);
  layout.wrapped = false;
}

void IndentParagraph() {
  layout.line.append(layout.paragraphIndent, ' ');
  layout.firstLine = true;
}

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
