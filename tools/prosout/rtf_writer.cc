#include "tools/prosout/rtf_writer.h"

#include <array>

#include "frame/charset.h"
#include "frame/text.h"
#include "cvt/font_ids.h"
#include "picture/picture_png.h"

namespace geos {
namespace {

// Fonts 0-2 are the common ones of each look (in FontLook order), the GEOS
// fonts follow from 3 in the order of the font table.
constexpr int kFirstGeosFont = 3;
constexpr std::array<std::string_view, 3> kFamilyWords{"\\froman", "\\fswiss", "\\fmodern"};

// Letter paper with a quarter inch at each side: 8 inches of text, the
// width of the geoWrite page.
constexpr std::string_view kPage =
    "\\paperw12240\\paperh15840\\margl360\\margr360\\margt720\\margb720\\headery360\\footery360\n";

std::string Decimal(int32_t value) { return FormatDecimal(value, 0); }

std::string FontTable() {
  std::string s = "{\\fonttbl";
  for (int look = 0; look < 3; ++look) {
    const auto l = static_cast<FontLook>(look);
    s.append("{\\f").append(Decimal(look)).append(kFamilyWords[look]).append("\\fcharset0 ");
    s.append(LookAlikeFamily(l)).append(";}");
  }
  for (std::size_t row = 0; row < FontCount(); ++row) {
    const FontFace face = FaceOfRow(row);
    const auto look = static_cast<std::size_t>(face.look);
    s.append("{\\f").append(Decimal(kFirstGeosFont + static_cast<int>(row)));
    s.append(kFamilyWords[look]).append("\\fcharset0 ").append(face.name).append("{\\*\\falt ");
    s.append(LookAlikeFamily(face.look)).append("};}");
  }
  return s + "}\n";
}

// Every code page 437 byte as RTF text, and the words of a paragraph, made once.
const RichMarkup& RtfMarkup() {
  static const std::array<std::string, 256> kTexts = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) AppendRtfText(t[b], std::string(1, static_cast<char>(b)));
    return t;
  }();
  static const RichMarkup kMarkup{
      .texts = kTexts, .tab = "\\tab ", .runEnd = "}", .paragraphEnd = "\\par\n", .emptyLine = ""};
  return kMarkup;
}

}  // namespace

void AppendRtfText(std::string& out, std::string_view hostText) {
  for (char ch : hostText) {
    const char32_t c = Cp437CodePoint(static_cast<uint8_t>(ch));
    if (c == '\\' || c == '{' || c == '}') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      // \uN takes a signed 16-bit number; "?" is what readers without
      // Unicode show instead.
      const char32_t shown = c == 0 || c == 0x7F ? U'\uFFFD' : c;
      const int32_t n =
          shown > 0x7FFF ? static_cast<int32_t>(shown) - 0x10000 : static_cast<int32_t>(shown);
      out.append("\\u").append(std::to_string(n)).push_back('?');
    }
  }
}

std::string RtfRunControls(const CharStyle& s) {
  const FontFace face = FaceOfFont(s.fontId);
  const int font = face.row >= 0 ? kFirstGeosFont + face.row : static_cast<int>(face.look);
  std::string c = "\\f" + Decimal(font);
  // Sizes are in screen dots of 1/80 inch: 0.9 points each, in half points.
  if (s.pointSize > 0) c += "\\fs" + Decimal((18 * s.pointSize + 5) / 10);
  const uint8_t b = s.styleBits;
  if (b & style::kBold) c += "\\b";
  if (b & style::kItalics) c += "\\i";
  if (b & style::kUnderline) c += "\\ul";
  if (b & style::kOutline) c += "\\outl";
  if (b & style::kReverse) c += "\\cf2\\highlight1";  // white on black, from the colour table
  if (b & style::kSuperscript) c += "\\super";
  if (b & style::kSubscript) c += "\\sub";
  return c;
}

std::string RtfParagraphControls(const RulerSettings& r) {
  static constexpr std::array<std::string_view, 4> kAlignments{"\\ql", "\\qc", "\\qr", "\\qj"};
  const Margins m = MarginsOf(r);
  std::string c = "\\pard\\plain\\li" + Decimal(m.left * kTwipsPerPixel) + "\\ri" +
                  Decimal(m.right * kTwipsPerPixel) + "\\fi" + Decimal(m.indent * kTwipsPerPixel) +
                  std::string(kAlignments[r.justification & 3]);
  const int spacingCode = SpacingCode(r);
  if (spacingCode > 0) c += "\\sl" + Decimal(240 + 120 * spacingCode) + "\\slmult1";
  // Tab stops count from the left margin of the page, as RTF's do.
  const int right = kPagePixels - m.right;
  std::array<int, 8> stops{};
  int count = 0;
  for (uint16_t tab : r.tabs) {
    const int at = tab & ~kRulerDecimalTab;
    if (at <= m.left || at >= right) continue;
    int i = count++;
    while (i > 0 && (stops[i - 1] & 0xFFFF) > at) {
      stops[i] = stops[i - 1];
      --i;
    }
    stops[i] = at | ((tab & kRulerDecimalTab) ? 0x10000 : 0);
  }
  for (int i = 0; i < count; ++i) {
    if (stops[i] & 0x10000) c += "\\tqdec";
    c += "\\tx" + Decimal((stops[i] & 0xFFFF) * kTwipsPerPixel);
  }
  return c + " ";
}

RtfWriter::RtfWriter(std::string outputName) : RichWriter(std::move(outputName), RtfMarkup()) {}

void RtfWriter::Begin(const DocumentInfo& info) {
  out_.Create(outputName_);
  std::string s =
      "{\\rtf1\\ansi\\ansicpg1252\\deff1\\uc1\n" + FontTable() +
      "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\n{\\info{\\title ";
  AppendRtfText(s, info.geosName);
  s += "}}\n";
  s += kPage;
  out_.Write(s);
}

void RtfWriter::BeginSection(Section section, uint8_t, std::string_view name) {
  section_ = section;
  Ruler(RulerSettings{.right = kPagePixels});
  Font(CharStyle{.fontId = 0, .pointSize = 12}, {});
  if (BeginCaptureOf(section)) return;
  if (!headerFooterWritten_) {
    // Before the first text of the body.
    if (!header_.empty()) out_.Write("{\\header " + header_ + "}\n");
    if (!footer_.empty()) out_.Write("{\\footer " + footer_ + "}\n");
    headerFooterWritten_ = true;
  }
  // Scraps and notes follow each other as sections of their own.
  if (section != Section::kPage && sectionStarted_) out_.Write("\\sect\\sectd\n");
  sectionStarted_ = true;
  if (!name.empty()) {
    std::string title = "\\pard\\plain\\sb0\\sa120{\\f1\\fs28\\b ";
    AppendRtfText(title, name);
    out_.Write(title + "}\\par\n");
  }
}

void RtfWriter::Ruler(const RulerSettings& ruler) {
  SetRulerOpening(ruler, [&] { return RtfParagraphControls(ruler); });
}

void RtfWriter::Font(const CharStyle& style, std::string_view) {
  SetStyleOpening(style, [&] { return "{" + RtfRunControls(style) + " "; });
}

void RtfWriter::Picture(const PictureRef& p) {
  CloseRun();
  OpenParagraph();
  const PicturePng picture =
      p.present ? EncodePicturePng(p.chain, p.bytes) : PicturePng{.fault = "no picture chain"};
  if (picture.fault.empty()) {
    // Shown at its width in cards and its height: 18 twips a page pixel.
    std::string s = "{\\pict\\pngblip\\picw" + Decimal(picture.width) + "\\pich" +
                    Decimal(picture.height) + "\\picwgoal" +
                    Decimal(p.widthCards * 8 * kTwipsPerPixel) + "\\pichgoal" +
                    Decimal(p.height * kTwipsPerPixel) + "\n";
    // Two hex digits a byte, a line end after every 64 bytes, all written in place.
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t size = picture.png.size();
    std::size_t at = s.size();
    s.resize(at + 2 * size + size / 64 + 1);
    for (std::size_t i = 0; i < size; ++i) {
      s[at++] = kHex[picture.png[i] >> 4];
      s[at++] = kHex[picture.png[i] & 15];
      if (i % 64 == 63) s[at++] = '\n';
    }
    s[at] = '}';
    out_.Write(s);
    return;
  }
  std::string s = "{\\chbrdr\\brdrs\\brdrw10 [picture, chain " + Decimal(p.chain) + ", " +
                  Decimal(p.widthCards * 8) + "x" + Decimal(p.height) + ": ";
  AppendRtfText(s, picture.fault);
  out_.Write(s + "]}");
}

void RtfWriter::PageEnd() {
  CloseParagraph();
  // The break waits for the next page's text, so the last page has none after it.
  if (section_ == Section::kPage) BeforeNextParagraph("\\page\n");
}

void RtfWriter::EndSection() {
  CloseParagraph();
  EndCaptureOf(section_);
}

void RtfWriter::End() {
  out_.Write("}\n");
  out_.Close();
}

}  // namespace geos
