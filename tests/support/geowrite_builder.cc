#include "tests/support/geowrite_builder.h"

#include <string>

namespace geos::test {
namespace {

constexpr uint8_t kGeosTypeDocument = 7;  // APPL_DATA
constexpr uint8_t kGeosTypeSystem = 4;    // scraps are system files

// Overwrites two bytes that must already exist; 479 (0x01DF) is stored as DF 01.
void PutWordAt(Bytes& out, std::size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void AppendWord(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

CvtBuilder Classed(std::string_view cls, std::string_view version, uint8_t geosType) {
  CvtBuilder b;
  b.GeosType(geosType).Class(std::string(cls) + " V" + std::string(version));
  return b;
}

}  // namespace

// The eight tabs fill offsets 4 to 19, so the paragraph word follows at 20 and the two single
// bytes at 22 and 23.
Bytes EncodeRuler(const Ruler& r) {
  Bytes out(26, 0);
  PutWordAt(out, 0, r.left);
  PutWordAt(out, 2, r.right);
  for (int i = 0; i < 8; ++i) PutWordAt(out, 4 + 2 * i, r.tabs[i]);
  PutWordAt(out, 20, r.paragraph);
  out[22] = r.justification;
  out[23] = r.colour;
  PutWordAt(out, 24, r.reserved);
  return out;
}

Bytes EncodePageRuler(const Ruler& r) {
  Bytes out = EncodeRuler(r);
  // The cut falls right after the last tab and drops paragraph, justification, colour and the
  // reserved word.
  out.resize(20);
  return out;
}

PageBuilder::PageBuilder(const Ruler& pageRuler) : bytes_(EncodePageRuler(pageRuler)) {}

PageBuilder& PageBuilder::Text(std::string_view geos) {
  bytes_.insert(bytes_.end(), geos.begin(), geos.end());
  return *this;
}
PageBuilder& PageBuilder::Byte(uint8_t b) {
  bytes_.push_back(b);
  return *this;
}
PageBuilder& PageBuilder::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
PageBuilder& PageBuilder::Tab() { return Byte(9); }
PageBuilder& PageBuilder::Paragraph() { return Byte(13); }
PageBuilder& PageBuilder::RulerEscape(const Ruler& ruler) {
  return Byte(17).Raw(EncodeRuler(ruler));
}

PageBuilder& PageBuilder::Font(uint16_t id, uint8_t pointSize, uint8_t style) {
  Byte(23);
  // The size takes the low 6 bits and the id the 10 above: id 1 at 12 points is 64 + 12 = 76,
  // written 4C 00. Larger sizes or ids lose their upper bits.
  AppendWord(bytes_, static_cast<uint16_t>((id << 6) | (pointSize & 0x3F)));
  return Byte(style);
}

PageBuilder& PageBuilder::Picture(uint8_t widthCards, uint16_t height, uint8_t chain) {
  Byte(16).Byte(widthCards);
  AppendWord(bytes_, height);
  return Byte(chain);
}

PageBuilder& PageBuilder::EndOfPage(uint8_t b) { return Byte(b); }
PageBuilder& PageBuilder::PageBreak() { return Byte(12); }

Bytes EncodeTextScrap(const Bytes& text) {
  return EncodeTextScrap(text, static_cast<uint16_t>(text.size()));
}

// The length word is written as given, without comparing it with the text, so a test can make the
// two disagree.
Bytes EncodeTextScrap(const Bytes& text, uint16_t lengthWord) {
  Bytes out;
  AppendWord(out, lengthWord);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

CvtBuilder WriteImageFile(std::string_view version) {
  return Classed("Write Image", version, kGeosTypeDocument);
}
CvtBuilder TextScrapFile(std::string_view version) {
  CvtBuilder b = Classed("Text  Scrap", version, kGeosTypeSystem);
  b.Seq();
  return b;
}
CvtBuilder TextAlbumFile(std::string_view version) {
  return Classed("text album", version, kGeosTypeDocument);
}
CvtBuilder NotesFile(std::string_view version) {
  return Classed("Notes", version, kGeosTypeDocument);
}

}  // namespace geos::test
