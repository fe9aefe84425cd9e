/*
 * Buffers the output of the rich writers and keeps their paragraph and run markup nested.
 * RichWriter opens paragraphs and runs only when content arrives and writes through RichOutput,
 * which appends to a capture string if one is set and otherwise to pending_. Full buffers go to
 * the file or standard output, or wait in held_ until Release has sent the front part. Create must
 * come before uncaptured writes; Close, Abandon or Discard ends the output.
 */
#include "tools/prosout/rich_writer.h"

#include <array>
#include <span>

#include "cvt/reader.h"
#include "frame/charset.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos {
namespace {

// A buffer is passed on at 65536 bytes but has room for 69632, so a piece of up to 4096 bytes fits
// on top of one that is not yet full.
constexpr std::size_t kFileBuffer = 1 << 16;
constexpr std::size_t kPieceRoom = 1 << 12;

}  // namespace

// Makes at most three bytes, so c must not be above 0xFFFF. U+00C4 becomes C3 84, and U+FFFD
// becomes EF BF BD.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | ((c >> 12) & 0x0F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

Margins MarginsOf(const RulerSettings& ruler) {
  Margins m{0, 0, 0};
  if (ruler.left < ruler.right && ruler.right <= kPagePixels) {
    m.left = ruler.left;
    m.right = kPagePixels - ruler.right;
  }
  // The paragraph margin is a page position: right of the left margin an
  // indent, left of it a hanging indent; one beyond the right margin is none.
  const int first = ruler.paragraphIndent;
  // With left 80 and right 560, a paragraph margin of 120 gives an indent of 40, one of 40 gives
  // -40, and one of 560 or more gives 0.
  m.indent = first < kPagePixels - m.right ? first - m.left : 0;
  return m;
}

void RichOutput::Create(const std::string& name) {
  file_.reset();
  pending_.clear();
  held_.clear();
  // Room for a full buffer and the piece that fills it: the buffer is never
  // moved while it grows.
  pending_.reserve(kFileBuffer + kPieceRoom);
  if (!name.empty()) {
    file_ = CreateConverterOutput(name, OutputFile::Mode::kKeepSame);
    if (!file_) Fatal("unable to create file " + ShownName(name));
  }
  open_ = true;
}

void RichOutput::Send(std::string_view bytes) {
  if (bytes.empty()) return;
  const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (file_) {
    file_->Write(span);
  } else {
    WriteBytes(span);  // binary on standard output: the writer has chosen the character set
  }
}

void RichOutput::Flush() {
  // Held buffers are older than pending_ and must go first.
  for (const std::string& buffer : held_) Send(buffer);
  held_.clear();
  Send(pending_);
  pending_.clear();
}

std::string& RichOutput::Target() {
  if (capture_ != nullptr) return *capture_;
  if (!open_) RaiseInternal(kFileNotOpen, kUnitTool, 0);
  return pending_;
}

void RichOutput::Written() {
  // Captured text is never sent from here; it stays in its string until the writer places it.
  if (capture_ != nullptr || pending_.size() < kFileBuffer) return;
  if (!holding_) {
    Flush();
    return;
  }
  // Held bytes stay in full buffers of their own: none is copied again.
  held_.push_back(std::move(pending_));
  pending_ = std::string();
  pending_.reserve(kFileBuffer + kPieceRoom);
}

void RichOutput::Write(std::string_view bytes) {
  Target().append(bytes);
  Written();
}

// Font 2 at 12 points with no style bits gives 0x00020C00. Size and style bits have eight bits
// each, so the fields do not overlap.
uint32_t RunStyleKey(const CharStyle& style) {
  return uint32_t{style.fontId} << 16 | uint32_t{style.pointSize} << 8 | style.styleBits;
}

// The raw bytes of the fields, always of the same length, so different rulers cannot give the same
// key. The key may contain zero bytes and is no text to print.
std::string RulerKey(const RulerSettings& ruler) {
  std::string key;
  for (uint16_t field : {ruler.left, ruler.right, ruler.paragraphIndent, ruler.reserved})
    key.append(reinterpret_cast<const char*>(&field), sizeof field);
  key.append(reinterpret_cast<const char*>(ruler.tabs.data()), sizeof ruler.tabs);
  key += {static_cast<char>(ruler.justification), static_cast<char>(ruler.colour),
          static_cast<char>(ruler.full)};
  return key;
}

void RichOutput::WriteMapped(std::string_view hostText, const std::array<std::string, 256>& table) {
  std::string& target = Target();
  // self_ is rebuilt only when the table's address changes, so a table must keep its contents once
  // it has been used here.
  if (selfTable_ != &table) {
    for (int b = 0; b < 256; ++b)
      self_[b] = table[b].size() == 1 && static_cast<uint8_t>(table[b][0]) == b;
    selfTable_ = &table;
  }
  // Most bytes stand for themselves: they go on a run at a time.
  std::size_t start = 0;
  for (std::size_t i = 0; i < hostText.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(hostText[i]);
    if (self_[b]) continue;
    target.append(hostText.substr(start, i - start));
    target += table[b];
    start = i + 1;
  }
  target.append(hostText.substr(start));
  Written();
}

void RichOutput::Release(std::string_view front) {
  holding_ = false;
  // The front goes out ahead of everything held; bytes still in pending_ are newer and follow with
  // a later flush.
  Send(front);
  for (const std::string& buffer : held_) Send(buffer);
  held_.clear();
  if (capture_ == nullptr) Written();
}

void RichOutput::Close() {
  holding_ = false;
  // Cleared before the flush and the commit: if either throws, a later Abandon returns at once and
  // does not commit an incomplete file.
  open_ = false;
  Flush();
  if (file_) {
    auto file = std::move(file_);
    file->Commit();
  }
}

void RichOutput::Abandon() {
  capture_ = nullptr;
  holding_ = false;
  if (!open_) return;
  open_ = false;
  if (!file_) return;
  try {
    Flush();
    // Commits what was written so far, so that a document that breaks off still leaves its first
    // part in the file.
    file_->Commit();
  } catch (...) {
    // The run is ending with its own message; a second fault adds nothing.
  }
  file_.reset();
  pending_.clear();
  held_.clear();
}

// Unlike Abandon, drops the file without a commit and the buffers without a flush.
void RichOutput::Discard() {
  capture_ = nullptr;
  holding_ = false;
  open_ = false;
  file_.reset();
  pending_.clear();
  held_.clear();
}

bool RichWriter::BeginCaptureOf(Section section) {
  if (section == Section::kHeader) out_.BeginCapture(&header_);
  if (section == Section::kFooter) out_.BeginCapture(&footer_);
  return section == Section::kHeader || section == Section::kFooter;
}

bool RichWriter::EndCaptureOf(Section section) {
  if (section != Section::kHeader && section != Section::kFooter) return false;
  out_.EndCapture();
  return true;
}

void RichWriter::SetRunOpening(std::string opening) {
  // The old run ends before the opening is replaced. The new one is written only with the next
  // content, so of several style changes in a row only the last leaves markup.
  CloseRun();
  runOpening_ = std::move(opening);
}

void RichWriter::OpenParagraph() {
  if (inParagraph_) return;
  if (!beforeParagraph_.empty()) out_.Write(beforeParagraph_);
  beforeParagraph_ = {};
  out_.Write(paragraphOpening_);
  inParagraph_ = true;
}

void RichWriter::OpenRun() {
  OpenParagraph();
  // With no opening set, text stands directly in the paragraph, and inRun_ stays false so that
  // CloseRun writes no end without a start.
  if (inRun_ || runOpening_.empty()) return;
  out_.Write(runOpening_);
  inRun_ = true;
}

void RichWriter::CloseRun() {
  if (inRun_) out_.Write(markup_.runEnd);
  inRun_ = false;
}

void RichWriter::CloseParagraph() {
  if (!inParagraph_) return;
  CloseRun();
  out_.Write(markup_.paragraphEnd);
  inParagraph_ = false;
}

void RichWriter::Text(std::string_view hostText) {
  if (!inRun_) OpenRun();
  out_.WriteMapped(hostText, markup_.texts);
}

void RichWriter::Tab() {
  OpenRun();
  out_.Write(markup_.tab);
}

void RichWriter::ParagraphEnd() {
  // No content came since the last paragraph: one is opened just to hold the empty line, which
  // would otherwise vanish from the output.
  if (!inParagraph_) {
    OpenRun();
    out_.Write(markup_.emptyLine);
  }
  CloseParagraph();
}

}  // namespace geos
