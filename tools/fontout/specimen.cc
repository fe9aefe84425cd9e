#include "tools/fontout/specimen.h"

#include <algorithm>
#include <array>

#include "cvt/font_size.h"
#include "host/screen_glyphs.h"
#include "picture/palette.h"
#include "picture/plane_image.h"

namespace geos {
namespace {

using namespace specimen;

// Colours of the C64 palette: black ink on white paper.
constexpr int kInkColour = 0;
constexpr int kPaperColour = 1;
constexpr int kStripLines = 16;  // lines handed to the writer at a time

// A size without characters still takes its label and gap, 12 lines; the max keeps the row gaps
// from going negative then.
int SizeHeight(const FontStrike& size) {
  int rows = static_cast<int>(SpecimenRows(size).size());
  return kLabelHeight + kLabelGap + rows * size.height + std::max(rows - 1, 0) * kRowGap;
}

void Put(Specimen& s, int x, int y) {
  if (x >= 0 && x < s.width && y >= 0 && y < s.height)
    s.ink[static_cast<std::size_t>(y) * s.width + x] = 1;
}

void DrawLabel(Specimen& s, std::string_view label, int left, int top) {
  for (std::size_t i = 0; i < label.size(); ++i) {
    // The cast matters for characters above 127, which would give a negative index where char is
    // signed.
    const uint8_t* glyph = kScreenGlyphs[static_cast<uint8_t>(label[i])];
    for (int line = 0; line < kLabelHeight; ++line) {
      for (int bit = 0; bit < 8; ++bit) {
        if (glyph[line] & (0x80 >> bit)) Put(s, left + static_cast<int>(i) * 8 + bit, top + line);
      }
    }
  }
}

// The glyph's pixels or'ed into the picture a row at a time, cut at the
// picture's edges.
void DrawGlyphAt(Specimen& s, const StrikeGlyph& g, int height, int left, int top) {
  const int from = std::max(0, -left);
  const int to = std::min(g.width, s.width - left);
  if (from >= to) return;
  for (int y = std::max(0, -top); y < height && top + y < s.height; ++y) {
    const uint8_t* pixels = g.pixels.data() + static_cast<std::size_t>(y) * g.width;
    uint8_t* ink = s.ink.data() + static_cast<std::size_t>(top + y) * s.width + left;
    for (int x = from; x < to; ++x) ink[x] |= pixels[x] != 0 ? 1 : 0;
  }
}

}  // namespace

std::vector<SpecimenRow> SpecimenRows(const FontStrike& size) {
  std::vector<SpecimenRow> rows;
  int rowStart = -1;
  for (const StrikeGlyph& g : size.glyphs) {
    int start = font::kFirstChar + (g.code - font::kFirstChar) / kRowCodes * kRowCodes;
    bool full =
        !rows.empty() && rows.back().width > 0 && rows.back().width + g.width > kMaxRowWidth;
    if (rows.empty() || start != rowStart || full) {
      rows.emplace_back();
      rowStart = start;
    }
    rows.back().glyphs.push_back(&g);
    rows.back().width += g.width;
  }
  return rows;
}

std::string SpecimenLabel(std::string_view fontName, int size) {
  return std::string(fontName) + " " + std::to_string(size);
}

// Adds up in long and leaves the height uncut; only the width is limited. No sizes at all give the
// bare margins, 16 by 16.
SpecimenSize SizeOfSpecimen(std::string_view fontName, const std::vector<FontStrike>& sizes) {
  long width = 0;
  long height = 0;
  for (const FontStrike& size : sizes) {
    width = std::max<long>(width, static_cast<long>(SpecimenLabel(fontName, size.size).size()) * 8);
    for (const SpecimenRow& row : SpecimenRows(size)) width = std::max<long>(width, row.width);
    height += (height > 0 ? kSizeGap : 0) + SizeHeight(size);
  }
  return {static_cast<int>(std::min<long>(width + 2 * kMargin, kMaxWidth)), height + 2 * kMargin};
}

// Takes one byte for each pixel. kMaxPixels is not applied here, so it is for the caller to
// measure with SizeOfSpecimen beforehand.
Specimen DrawSpecimen(std::string_view fontName, const std::vector<FontStrike>& sizes) {
  Specimen s;
  SpecimenSize size = SizeOfSpecimen(fontName, sizes);
  s.width = size.width;
  s.height = static_cast<int>(size.height);
  s.ink.assign(static_cast<std::size_t>(s.width) * s.height, 0);
  int top = kMargin;
  for (const FontStrike& size : sizes) {
    DrawLabel(s, SpecimenLabel(fontName, size.size), kMargin, top);
    int y = top + kLabelHeight + kLabelGap;
    for (const SpecimenRow& row : SpecimenRows(size)) {
      int x = kMargin;
      for (const StrikeGlyph* g : row.glyphs) {
        DrawGlyphAt(s, *g, size.height, x, y);
        x += g->width;
      }
      y += size.height + kRowGap;
    }
    // Has to advance by the same sum as SizeOfSpecimen, or the last sizes would run out of the
    // picture and be clipped.
    top += SizeHeight(size) + kSizeGap;
  }
  return s;
}

WriteFailure WriteSpecimen(const Specimen& picture, const std::string& name,
                           PictureWriter& writer) {
  if (WriteFailure f = writer.Create(name, kC64Palette, static_cast<uint16_t>(picture.width)))
    return f;
  PlaneImage strip;
  std::vector<uint8_t> inkBits;
  // Each colour plane is the ink, the paper, both or neither, by the two
  // colours' bits; a plane that is neither stays clear.
  std::array<PlaneMask, 4> masks;
  for (int bit = 0; bit < 4; ++bit)
    masks[bit] = PlaneMaskOf(static_cast<uint8_t>(kInkColour << 4 | kPaperColour), bit);
  for (int top = 0; top < picture.height; top += kStripLines) {
    int lines = std::min(kStripLines, picture.height - top);
    strip.Resize(picture.width, lines);
    const int rowBytes = strip.BytesPerPlaneRow();
    for (int line = 0; line < lines; ++line) {
      // The line's ink, eight pixels a byte, then into each plane it shows in.
      const uint8_t* ink = &picture.ink[static_cast<std::size_t>(top + line) * picture.width];
      inkBits.resize(static_cast<std::size_t>(rowBytes));
      const std::size_t readable =
          picture.ink.size() - static_cast<std::size_t>(ink - picture.ink.data());
      for (int b = 0; b < rowBytes; ++b)
        inkBits[b] = PixelByteWithin(ink + 8 * b, std::min(8, picture.width - 8 * b),
                                     readable - 8 * static_cast<std::size_t>(b));
      for (int bit = 0; bit < 4; ++bit) {
        const PlaneMask mask = masks[bit];
        if (mask.keep == 0 && mask.flip == 0) continue;
        uint8_t* plane = strip.PlaneRow(line, bit);
        for (int b = 0; b < rowBytes; ++b)
          plane[b] = static_cast<uint8_t>((inkBits[b] & mask.keep) ^ mask.flip);
      }
    }
    if (WriteFailure f = writer.WriteImage(strip)) return f;
  }
  return writer.Close();
}

}  // namespace geos
