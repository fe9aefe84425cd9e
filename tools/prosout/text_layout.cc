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

}  // namespace

void TextLayout::FlushFile() {
  if (!file_ || pending_.empty()) return;
  std::string_view text = pending_;
  // Code page 437 without marked host bytes goes to the file as it is.
  const Charset charset = TextFileCharset();
  if (charset != Charset::kCp437 || text.find(kHostBytesBegin) != std::string_view::npos) {
    converted_.clear();
    AppendInCharset(converted_, text, charset);
    text = converted_;
  }
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  file_->Write(bytes);  // a failed write is an internal failure
  pending_.clear();
}

void TextLayout::Emit(std::string_view bytes) {
  if (!open_) RaiseInternal(kFileNotOpen, kUnitTool, 0);
  if (!file_) {
    WriteText(bytes);
    return;
  }
  pending_.append(bytes);
  if (pending_.size() >= kFileBuffer) FlushFile();
}

void TextLayout::EmitBlanks(std::size_t n) {
  static const std::string kSpaces(256, ' ');
  for (; n > 0;) {
    std::size_t piece = std::min(n, kSpaces.size());
    Emit(std::string_view(kSpaces).substr(0, piece));
    n -= piece;
  }
}

void TextLayout::EmitSpacing() {
  for (int i = 1; i < lineSpacing_; ++i) Emit(kLineEnd);
}

namespace {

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

}  // namespace

// The paragraph that begins here gets its indent (or its hanging first
// line) in front of its first text.
void TextLayout::BeginPendingParagraph() {
  if (!paragraphStarts_) return;
  paragraphStarts_ = false;
  line_.append(paragraphIndent_, ' ');
  firstLine_ = true;
}

// The columns of the line being assembled: a hanging first line is wider.
std::size_t TextLayout::LineWidth() const { return width_ + (firstLine_ ? hanging_ : 0); }

void TextLayout::AlignInPlace(std::string& line, uint8_t alignment) const {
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
void TextLayout::WritePendingLine(std::string_view closing, bool lastOfParagraph) {
  const uint8_t alignment =
      lastOfParagraph && alignment_ == kBlock ? uint8_t{kFlushLeft} : alignment_;
  AlignInPlace(line_, alignment);
  EmitBlanks(indent_ - (firstLine_ ? hanging_ : 0));
  firstLine_ = false;
  Emit(line_);
  line_.clear();
  Emit(closing);
  Emit(kLineEnd);
  EmitSpacing();
}

// A line ended inside its paragraph (by wrapping, or by a tab beyond the
// last stop): aligned as every line but the last.
void TextLayout::BreakLine() {
  if (line_.empty() && wrapped_) return;
  WritePendingLine({});
  wrapped_ = false;
}

// The line has grown past the width: break it at its last blank, wherever
// that is, so that a word goes whole onto the next line. A blank right after
// the width ends a line that fills it exactly. Only a line without a blank
// there, a word longer than the line, is written whole as a cut line.
void TextLayout::WrapLine() {
  const std::size_t width = LineWidth();
  const std::size_t blank = line_.rfind(' ', width);
  if (blank == std::string::npos) {
    WriteMarkupLine({});
    return;
  }
  carried_.assign(line_, blank + 1);
  line_.resize(blank);
  BreakLine();
  wrapped_ = true;
  line_.swap(carried_);
  carried_.clear();
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

std::string JustifyLine(std::string line, uint16_t width) {
  JustifyInPlace(line, width);
  return line;
}

void TextLayout::CreateTextOutput(const std::string& name) {
  file_.reset();
  pending_.clear();
  pending_.reserve(kFileBuffer + kPieceRoom);
  if (!name.empty()) {
    // The same document converted again leaves its text file as it was.
    file_ = CreateConverterOutput(name, OutputFile::Mode::kKeepSame);
    if (!file_) Fatal("unable to create file " + ShownName(name));
  }
  open_ = true;
  SetLayout(0, 0, kPageColumns, kFlushLeft);
  line_.clear();
  wrapped_ = false;
  paragraphStarts_ = false;
}

void TextLayout::CloseTextOutput() {
  WriteMarkupLine({});
  FlushFile();
  if (file_) {
    auto file = std::move(file_);
    file->Commit();
  }
  open_ = false;
}

void TextLayout::AbandonTextOutput() {
  if (!open_) return;
  open_ = false;
  if (!file_) return;
  try {
    FlushFile();
    file_->Commit();
  } catch (...) {
    // The run is ending with its own message; a second fault adds nothing,
    // and the file it left unwritten is removed with it.
  }
  file_.reset();
  pending_.clear();
}

void TextLayout::DiscardTextOutput() {
  open_ = false;
  file_.reset();
  pending_.clear();
}

bool TextLayout::TextOutputOpen() const { return open_; }

void TextLayout::SetLayout(uint8_t left, uint8_t paragraph, uint8_t right, uint8_t alignment) {
  if (left < right) {
    indent_ = left;
    width_ = static_cast<uint16_t>(right - left);
  } else {
    // Crossed or missing margins: the full page.
    indent_ = 0;
    width_ = kPageColumns;
  }
  paragraphIndent_ = paragraph < width_ ? paragraph : 0;
  alignment_ = alignment <= kBlock ? alignment : uint8_t{kFlushLeft};
  lineSpacing_ = 1;
  tabCount_ = 0;
  hanging_ = 0;
}

void TextLayout::SetHangingIndent(uint8_t columns) {
  hanging_ = std::min<uint16_t>(columns, indent_);
}

void TextLayout::AddTabStop(uint16_t column) {
  if (tabCount_ >= kMaxTabStops || column <= indent_ || column - indent_ >= width_) {
    return;
  }
  uint16_t stop = static_cast<uint16_t>(column - indent_);
  std::size_t at = tabCount_++;
  while (at > 0 && tabStops_[at - 1] > stop) {
    tabStops_[at] = tabStops_[at - 1];
    --at;
  }
  tabStops_[at] = stop;
}

void TextLayout::SetLineSpacing(uint8_t n) { lineSpacing_ = n == 0 ? 1 : n; }

void TextLayout::AppendText(std::string_view s) {
  BeginPendingParagraph();
  line_.append(s);
  if (line_.size() > LineWidth()) WrapLine();
}

void TextLayout::AppendCharacters(std::string_view run) {
  // As many at a time as fit before the line passes its width, where the
  // one-character appends would wrap it.
  if (!run.empty()) BeginPendingParagraph();
  while (!run.empty()) {
    const std::size_t width = LineWidth();
    const std::size_t room = line_.size() <= width ? width + 1 - line_.size() : 1;
    const std::size_t n = std::min(room, run.size());
    line_.append(run.substr(0, n));
    run.remove_prefix(n);
    if (line_.size() > width) WrapLine();
  }
}

void TextLayout::AdvanceToTab() {
  BeginPendingParagraph();
  if (tabCount_ == 0) {
    AppendText(" ");
    return;
  }
  // Stops count from the indent; a hanging first line starts left of it.
  const std::size_t shift = firstLine_ ? hanging_ : 0;
  if (line_.size() >= tabStops_[tabCount_ - 1] + shift) BreakLine();
  const std::size_t from = firstLine_ ? hanging_ : 0;
  // Every stop lies inside the width, so padding never needs a wrap.
  for (std::size_t i = 0; i < tabCount_; ++i) {
    if (tabStops_[i] + from > line_.size()) {
      line_.resize(tabStops_[i] + from, ' ');
      return;
    }
  }
}

void TextLayout::EndParagraph() {
  // An empty paragraph is a line of its indent, as one with text would be.
  BeginPendingParagraph();
  // The paragraph ended exactly where wrapping cut the line before.
  if (line_.empty() && wrapped_) return;
  WritePendingLine({}, true);
  wrapped_ = false;
}

void TextLayout::IndentParagraph() { paragraphStarts_ = true; }

void TextLayout::WriteMarkupLine(std::string_view s) {
  if (!line_.empty()) {
    WritePendingLine("|");
    wrapped_ = true;
  }
  if (!s.empty()) {
    Emit(s);
    Emit(kLineEnd);
  }
}

LayoutView TextLayout::CurrentLayout() const {
  return {indent_,      paragraphIndent_,
          width_,       alignment_,
          lineSpacing_, std::vector<uint16_t>(tabStops_.begin(), tabStops_.begin() + tabCount_),
          wrapped_,     line_};
}

}  // namespace geos
