// One point size of a GEOS font file: finding the next size chain, checking its
// header and index table, and answering where a character's picture lies and
// which of its pixels are set. FONTOUT draws the pictures; PROSIN measures
// the characters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cvt/font_layout.h"

namespace geos {

class ConvertedFile;

struct FontHeader {
  uint8_t baseline = 0;
  uint16_t bytesPerLine = 0;
  uint8_t height = 0;
  uint16_t indexOffset = 0;
  uint16_t dataOffset = 0;
};

// The size whose glyphs are ready to draw.
struct LoadedSize {
  int size = -1;  // chain number (for a plain size also the rows); -1 while none is loaded
  FontHeader header;
  std::array<uint16_t, font::kIndexWords> index{};  // characters 32..127
};

// Where the picture of one character lies in the bit stream.
struct Glyph {
  int start = 0;     // bit position in each row
  int width = 0;     // pixels, at least 1
  int baseline = 0;  // row of the base line
};

// What a character of width 0 (its index word equal to the next one) is.
// The text picture takes it for a damaged index ("negativ width"), as it
// always did; the BDF fonts and the specimen take it for an empty glyph, a
// character the font draws as nothing, so that the size is still written.
enum class WidthZero { kFault, kEmptyGlyph };

// The point sizes of one font file: finds and checks each size chain and
// answers for the size loaded last. A faulty size's message is kept in
// Fault until the next size is loaded.
class FontSizes {
 public:
  explicit FontSizes(ConvertedFile& file) : file_(file) {}

  ConvertedFile& File() { return file_; }

  // Moves n on to the next present chain at or after it and forgets the
  // last size and its fault; false when no chain up to 126 is left.
  bool FindNextChain(uint8_t& n);

  // Finds the next size chain at or after n (n is advanced to it), loads and
  // checks it. False at the end of the sizes, or after a faulty size, whose
  // message Fault then gives.
  bool LoadNextSize(uint8_t& n, WidthZero widthZero = WidthZero::kFault);
  // Empty, or the message of the size that failed to load last.
  const std::string& Fault() const { return fault_; }

  // Chains 48 to 53 are there, and chain 49 begins as a size of chain 48's
  // height: the records of one mega font, not sizes of their own. The height
  // of the font, or nothing for a font of plain sizes.
  std::optional<int> MegaFontHeight();
  // Loads and checks record `chain` of a mega font as LoadNextSize checks a
  // size, but for `height` rows; false after a fault, whose message Fault
  // then gives. The record's glyphs are then those of CurrentSize.
  bool LoadMegaRecord(int chain, int height, WidthZero widthZero = WidthZero::kFault);

  const LoadedSize& CurrentSize() const { return loaded_; }
  void ForgetSize() { loaded_.size = -1; }  // after a size is written

  // Nothing for characters outside 32..127 or of width 0.
  std::optional<Glyph> GlyphMetrics(int c) const;
  // A character 32..126 of the loaded size whose width is 0: an empty glyph.
  bool EmptyGlyph(int c) const;

  // Pixels first to first + count - 1 of row y as 1 (set) or 0, into out;
  // bits past the chain's stored bytes read as unset.
  void GlyphRow(const Glyph& glyph, int y, int first, int count, uint8_t* out) const;

 private:
  bool LoadSizeChain(int n, int height, WidthZero widthZero);
  bool Refuse(std::string message);
  std::optional<uint8_t> HeightOfChain(int n);

  ConvertedFile& file_;
  LoadedSize loaded_;
  std::string fault_;
};

}  // namespace geos
