#include "tools/prosout/text_writer.h"

#include <array>

#include "frame/text.h"
#include "tools/prosout/text_layout.h"

namespace geos {
namespace {

std::string Decimal(int32_t value) { return FormatDecimal(value, 0); }

void ApplyRuler(TextLayout& layout, const RulerSettings& r) {
  // Columns beyond 255 wrap: the layout takes each margin as one byte.
  const auto left = static_cast<uint8_t>(PixelToColumn(r.left));
  // The paragraph margin is where the first line starts on the page: right
  // of the left margin an indent, left of it a hanging indent.
  const auto first = static_cast<uint8_t>(PixelToColumn(r.paragraphIndent));
  layout.SetLayout(left, first > left ? static_cast<uint8_t>(first - left) : uint8_t{0},
                   static_cast<uint8_t>(PixelToColumn(r.right)), r.justification & 3);
  if (first < left) layout.SetHangingIndent(static_cast<uint8_t>(left - first));
  for (uint16_t tab : r.tabs) layout.AddTabStop(PixelToColumn(tab));
  // Spacing codes 2 and 3 (2.0 and 2.5 lines) leave an empty line after each
  // line; 0 and 1 (1.0 and 1.5) do not. Bit 4 belongs to no code: geoWrite
  // 2.x sets it in every ruler.
  layout.SetLineSpacing(SpacingCode(r) >= 2 ? 2 : 1);
}

void WritePageRulerMarkup(TextLayout& layout, const RulerSettings& r) {
  std::string s = "### [ " + Decimal(r.left) + " | ";
  for (uint16_t tab : r.tabs) s += Decimal(tab) + " ";
  s += "| " + Decimal(r.right) + " ]";
  layout.WriteMarkupLine(s);
}

void WriteRulerMarkup(TextLayout& layout, const RulerSettings& r) {
  std::string s = "###RULER [ " + Decimal(r.left) + " " + Decimal(r.paragraphIndent) + " | ";
  for (uint16_t tab : r.tabs) {
    s += Decimal(tab & ~kRulerDecimalTab) + ((tab & kRulerDecimalTab) ? "d " : " ");
  }
  s += "| " + Decimal(r.right) + " ]";
  layout.WriteMarkupLine(s);

  static constexpr std::array<std::string_view, 4> kAlignmentWords{" flushleft", " center",
                                                                   " flushright", " block"};
  layout.WriteMarkupLine("###RULER" + std::string(kAlignmentWords[r.justification & 3]) +
                         "  line space: " + FormatReal(1 + SpacingCode(r) / 2.0, 3, 1) +
                         "  color: $" + FormatHex(r.colour, 2) + "  reserved: $" +
                         FormatHex(r.reserved, 4));
}

struct StyleWord {
  uint8_t mask;
  std::string_view word;
};
constexpr std::array<StyleWord, 7> kStyleWords{{
    {style::kUnderline, " underline"},
    {style::kBold, " bold"},
    {style::kReverse, " reverse"},
    {style::kItalics, " italics"},
    {style::kOutline, " outline"},
    {style::kSuperscript, " superscript"},
    {style::kSubscript, " subscript"},
}};

}  // namespace

uint16_t PixelToColumn(uint16_t pixels) {
  return static_cast<uint16_t>(uint32_t{pixels} * kPageColumns / 480);
}

void PlainTextWriter::Begin(const DocumentInfo& info) {
  info_ = info;
  layout_.CreateTextOutput(outputName_);
  if (verbose_) {
    layout_.WriteMarkupLine("### " + std::string(info.displayName) + " V" +
                            FormatReal(info.version / 10.0, 3, 1) + ": " + info.geosName);
  }
}

void PlainTextWriter::BeginSection(Section section, uint8_t chain, std::string_view name) {
  section_ = section;
  switch (section) {
    // A page's text begins a paragraph, as the text after a paragraph end does.
    case Section::kPage:
      if (verbose_) layout_.WriteMarkupLine("### page " + Decimal(chain + 1));
      layout_.IndentParagraph();
      break;
    // After the pages, so marked always: their text is no page's.
    case Section::kHeader:
      layout_.WriteMarkupLine("### header");
      layout_.IndentParagraph();
      break;
    case Section::kFooter:
      layout_.WriteMarkupLine("### footer");
      layout_.IndentParagraph();
      break;
    case Section::kScrap:
      if (info_.textClass == kTextAlbum) {
        std::string line = "### scrap " + Decimal(chain + 1);
        if (!name.empty()) line += " " + std::string(name);
        layout_.WriteMarkupLine(line);
      }
      break;
    case Section::kNote:
      layout_.SetLayout(0, 0, 0, kFlushLeft);
      layout_.WriteMarkupLine("### note " + Decimal(chain + 1));
      break;
  }
}

void PlainTextWriter::ScrapLength(int32_t chainSize, int32_t declaredSize) {
  if (chainSize != declaredSize && verbose_) {
    layout_.WriteMarkupLine("### " + Decimal(chainSize) + " <> " + Decimal(declaredSize));
  }
  // A scrap has no ruler: the whole line, a tab stop every tenth of it.
  layout_.SetLayout(0, 0, 0, kFlushLeft);
  for (int i = 1; i <= kMaxTabStops; ++i)
    layout_.AddTabStop(static_cast<uint16_t>(i * kPageColumns / 10));
}

void PlainTextWriter::Ruler(const RulerSettings& ruler) {
  if (!ruler.full) {
    if (verbose_) WritePageRulerMarkup(layout_, ruler);
    ApplyRuler(layout_, ruler);
    return;
  }
  if (verbose_) WriteRulerMarkup(layout_, ruler);
  RulerSettings plain = ruler;
  for (uint16_t& tab : plain.tabs) tab &= ~kRulerDecimalTab;
  ApplyRuler(layout_, plain);
}

void PlainTextWriter::Font(const CharStyle& style, std::string_view fontName) {
  if (!verbose_) return;
  std::string s = "### NEWCARDSET " + std::string(fontName) + "[" + Decimal(style.pointSize) + "]";
  for (const StyleWord& w : kStyleWords) {
    if (style.styleBits & w.mask) s += w.word;
  }
  layout_.WriteMarkupLine(s);
}

void PlainTextWriter::Text(std::string_view hostText) { layout_.AppendText(hostText); }
void PlainTextWriter::Characters(std::string_view run) { layout_.AppendCharacters(run); }

void PlainTextWriter::Tab() { layout_.AdvanceToTab(); }

void PlainTextWriter::ParagraphEnd() {
  layout_.EndParagraph();
  // Notes have no ruler and so no paragraph indent.
  if (section_ != Section::kNote) layout_.IndentParagraph();
}

void PlainTextWriter::Picture(const PictureRef& p) {
  // Pictures are GRAFOUT's business; here they are only marked, always.
  layout_.WriteMarkupLine("### photo scrap $" + FormatHex(p.chain, 2) + " [" +
                          Decimal(p.widthCards * 8) + "x" + Decimal(p.height) + "]");
}

void PlainTextWriter::PageEnd() { layout_.WriteMarkupLine(verbose_ ? "### new page" : ""); }

void PlainTextWriter::EndSection() {
  if (section_ == Section::kNote) layout_.WriteMarkupLine({});
}

void PlainTextWriter::End() {
  layout_.WriteMarkupLine({});
  if (verbose_) layout_.WriteMarkupLine("### End of " + std::string(info_.displayName));
  layout_.CloseTextOutput();
}

void PlainTextWriter::Abandon() { layout_.AbandonTextOutput(); }
void PlainTextWriter::Discard() { layout_.DiscardTextOutput(); }

}  // namespace geos
