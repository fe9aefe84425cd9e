#include "tools/prosout/html_writer.h"

#include <array>
#include <memory>
#include <vector>
#include <string_view>

#include "cvt/font_ids.h"
#include "cvt/reader.h"
#include "frame/charset.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "picture/picture_names.h"
#include "picture/picture_png.h"

namespace geos {
namespace {

// The page block is 8.5 inches wide with a quarter inch on each side, so its
// text area is the 8 inches of the geoWrite page.
constexpr std::string_view kHead =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
constexpr std::string_view kStyleSheet =
    "</title>\n<style>\n"
    "h2{font:bold 14pt sans-serif;margin:0 0 6pt}\n"
    "body{background:#ccc;margin:0;padding:12pt 0}\n"
    ".page,.scrap,.note{box-sizing:border-box;width:8.5in;margin:0 auto 12pt;"
    "padding:0.5in 0.25in;background:#fff;color:#000}\n"
    ".page{min-height:11in;break-after:page;page-break-after:always;display:flex;"
    "flex-direction:column}\n"
    "p{margin:0;white-space:pre-wrap;font-family:sans-serif;font-size:10.8pt}\n"
    ".header{margin-bottom:12pt}\n.footer{margin-top:auto;padding-top:12pt}\n"
    ".picture{display:inline-block;box-sizing:border-box;border:1px solid #000;"
    "vertical-align:top;overflow:hidden;font:9pt sans-serif;white-space:normal}\n"
    "img.picture{border:0;image-rendering:pixelated}\n"
    "@media print{body{background:none;padding:0}.page,.scrap,.note{margin:0;"
    "min-height:0}}\n";
constexpr std::string_view kBodyStart = "</style>\n</head>\n<body>\n";

// Page pixels as points with one decimal. A pixel is 0.9 points, nine tenths
// exactly, so whole pixels need no floating point to format.
std::string Points(int pixels) {
  static_assert(kPagePixels == 640, "0.9 points a pixel");
  const int tenths = 9 * pixels;
  const int size = tenths < 0 ? -tenths : tenths;
  std::string s = tenths < 0 ? "-" : "";
  s += std::to_string(size / 10);
  s += '.';
  s += static_cast<char>('0' + size % 10);
  s += "pt";
  return s;
}

constexpr std::array<std::string_view, 4> kAlignments{"left", "center", "right", "justify"};

// Every code page 437 byte as HTML text, and the words of a paragraph, made once.
const RichMarkup& HtmlMarkup() {
  static const std::array<std::string, 256> kTexts = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) AppendHtmlText(t[b], std::string(1, static_cast<char>(b)));
    return t;
  }();
  static const RichMarkup kMarkup{.texts = kTexts,
                                  .tab = "\t",
                                  .runEnd = "</span>",
                                  .paragraphEnd = "</p>\n",
                                  .emptyLine = "<br>"};
  return kMarkup;
}

// A file name as a relative URL: letters, digits and "._-" as they are,
// every other byte %XX.
void AppendUrlPath(std::string& out, std::string_view name) {
  for (char c : name) {
    const auto b = static_cast<uint8_t>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '.' ||
        c == '_' || c == '-') {
      out.push_back(c);
    } else {
      out += "%" + FormatHex(b, 2);
    }
  }
}

// Written whole or not at all: "unable to create file NAME" as for any
// picture that cannot be written. The same document converted again finds
// each picture file holding its bytes already and leaves it in place,
// which saves a temporary file, its link and the rename over the old one
// (the rename makes the file system write the new file out at once).
void WritePictureFile(const std::string& name, const std::vector<uint8_t>& png) {
  std::unique_ptr<OutputFile> file = CreateConverterOutput(name, OutputFile::Mode::kKeepSame);
  if (!file) Fatal("unable to create file " + ShownName(name));
  file->Write(png);
  file->Commit();
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view hostText) {
  for (char ch : hostText) {
    const uint8_t b = static_cast<uint8_t>(ch);
    switch (b) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default: {
        const char32_t c = Cp437CodePoint(b);
        AppendUtf8(out, c == 0 || c == 0x7F ? U'\uFFFD' : c);
      }
    }
  }
}

std::string HtmlRunStyle(const CharStyle& s) {
  const FontFace face = FaceOfFont(s.fontId);
  std::string css = "font-family:";
  // Table names are letters and underscores only; quoted, they are safe.
  if (!face.name.empty()) css += "'" + std::string(face.name) + "',";
  css +=
      "'" + std::string(LookAlikeFamily(face.look)) + "'," + std::string(GenericFamily(face.look));
  // Sizes are in screen dots of 1/80 inch, as page positions are.
  if (s.pointSize > 0) css += ";font-size:" + Points(s.pointSize);
  const uint8_t b = s.styleBits;
  if (b & style::kBold) css += ";font-weight:bold";
  if (b & style::kItalics) css += ";font-style:italic";
  if (b & style::kUnderline) css += ";text-decoration:underline";
  if (b & style::kOutline) css += ";color:#fff;-webkit-text-stroke:1px #000;font-weight:bold";
  if (b & style::kReverse) css += ";color:#fff;background:#000";
  if (b & style::kSuperscript) css += ";vertical-align:super;font-size:smaller";
  if (b & style::kSubscript) css += ";vertical-align:sub;font-size:smaller";
  return css;
}

std::string HtmlParagraphStyle(const RulerSettings& r) {
  const Margins m = MarginsOf(r);
  std::string css = "margin-left:" + Points(m.left) + ";margin-right:" + Points(m.right);
  if (m.indent != 0) css += ";text-indent:" + Points(m.indent);
  css += ";text-align:" + std::string(kAlignments[r.justification & 3]);
  const int spacingCode = SpacingCode(r);
  if (spacingCode > 0) css += ";line-height:" + FormatReal(1.2 * (1 + spacingCode / 2.0), 0, 2);
  // One tab size for the line: the distance of the nearest stop from the margin.
  int nearest = 0;
  for (uint16_t tab : r.tabs) {
    const int at = (tab & ~kRulerDecimalTab) - m.left;
    if (at > 0 && (nearest == 0 || at < nearest)) nearest = at;
  }
  if (nearest > 0) css += ";tab-size:" + Points(nearest);
  return css;
}

HtmlWriter::HtmlWriter(std::string outputName) : RichWriter(std::move(outputName), HtmlMarkup()) {}

void HtmlWriter::Begin(const DocumentInfo& info) {
  out_.Create(outputName_);
  head_ = kHead;
  AppendHtmlText(head_, info.geosName);
  head_ += kStyleSheet;
  // The body waits in memory for the head, which lists the styles it uses.
  out_.Hold();
  begun_ = true;
}

// Each paragraph and run style once in the style sheet, as a class the
// elements name: documents repeat a few styles thousands of times.
std::string HtmlWriter::ClassOf(char kind, const std::string& css) {
  auto [at, added] =
      classes_.try_emplace(css, kind + FormatDecimal(static_cast<int32_t>(classes_.size() + 1), 0));
  if (added) head_ += "." + at->second + "{" + css + "}\n";
  return at->second;
}

void HtmlWriter::WriteHead() {
  if (!begun_) return;
  begun_ = false;
  head_ += kBodyStart;
  out_.Release(head_);
}

void HtmlWriter::Abandon() {
  WriteHead();
  RichWriter::Abandon();
}

void HtmlWriter::BeginSection(Section section, uint8_t chain, std::string_view name) {
  section_ = section;
  Ruler(RulerSettings{.right = kPagePixels});
  SetRunOpening({});
  if (BeginCaptureOf(section)) return;
  static constexpr std::array<std::string_view, 5> kClasses{"page", "", "", "scrap", "note"};
  const std::string_view cls = kClasses[static_cast<std::size_t>(section)];
  std::string s = "<section class=\"" + std::string(cls) + "\" id=\"" + std::string(cls) + "-" +
                  FormatDecimal(chain + 1, 0) + "\">\n";
  if (section == Section::kPage && !header_.empty()) {
    s += "<div class=\"header\">\n" + header_ + "</div>\n";
  }
  if (!name.empty()) {
    s += "<h2>";
    AppendHtmlText(s, name);
    s += "</h2>\n";
  }
  out_.Write(s);
}

void HtmlWriter::Ruler(const RulerSettings& ruler) {
  SetRulerOpening(ruler,
                  [&] { return "<p class=\"" + ClassOf('p', HtmlParagraphStyle(ruler)) + "\">"; });
}

void HtmlWriter::Font(const CharStyle& style, std::string_view) {
  SetStyleOpening(style,
                  [&] { return "<span class=\"" + ClassOf('s', HtmlRunStyle(style)) + "\">"; });
}

void HtmlWriter::Picture(const PictureRef& p) {
  CloseRun();
  OpenParagraph();
  std::string label = "picture, chain " + FormatDecimal(p.chain, 0);
  const std::string size = "width:" + Points(p.widthCards * 8) + ";height:" + Points(p.height);
  PicturePng picture;
  if (!p.present) {
    picture.fault = "no picture chain";
  } else if (outputName_.empty()) {
    picture.fault = "no file beside the page";
  } else {
    picture = EncodePicturePng(p.chain, p.bytes);
  }
  if (picture.fault.empty()) {
    const std::string file = PngBesidePage(outputName_, p.chain);
    WritePictureFile(file, picture.png);
    std::string s = "<img class=\"picture\" src=\"";
    AppendUrlPath(s, SplitFileName(file).name);
    s += SplitFileName(file).extension;
    s += "\" alt=\"" + label + "\" style=\"" + size + "\">";
    out_.Write(s);
    return;
  }
  // A framed box of the picture's size, saying why there is no picture.
  std::string s = "<span class=\"picture\" role=\"img\" aria-label=\"";
  std::string text = label + ": ";
  AppendHtmlText(text, picture.fault);
  s += text + "\" style=\"" + size + "\">" + text + "</span>";
  out_.Write(s);
}

void HtmlWriter::PageEnd() { CloseParagraph(); }

void HtmlWriter::EndSection() {
  CloseParagraph();
  if (EndCaptureOf(section_)) return;
  std::string s;
  if (section_ == Section::kPage && !footer_.empty()) {
    s += "<div class=\"footer\">\n" + footer_ + "</div>\n";
  }
  s += "</section>\n";
  out_.Write(s);
}

void HtmlWriter::End() {
  out_.Write("</body>\n</html>\n");
  WriteHead();
  out_.Close();
}

}  // namespace geos
