#include "tests/support/sample_inputs.h"

#include <cstdint>
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <string>

#include "tests/support/bitmap_builder.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

// Info blocks begin with the icon's format (3 bytes wide, 21 high, 63 bytes),
// which other tools check before they take a file for a GEOS file.
const Bytes kIconFormat{3, 21, 0xBF};

Ruler RulerFor(int i) {
  Ruler r;
  r.left = static_cast<uint16_t>(16 * (i % 4));
  r.right = static_cast<uint16_t>(479 - 24 * (i % 3));
  r.paragraph = 16;
  for (int t = 0; t < 8; ++t) r.tabs[t] = static_cast<uint16_t>(r.left + 48 + 48 * t);
  r.justification =
      static_cast<uint8_t>((i % 4) | ((i % 2) << 3));  // all alignments, both spacings
  return r;
}

// A picture as geoWrite documents hold them: line art on white, one colour
// pair for every card (high nibble set pixels, low nibble clear ones): a
// frame, diagonals and a few filled boxes, different for every seed.
Bytes LineArt(uint8_t width, uint16_t height, unsigned seed) {
  const std::size_t bitmap = std::size_t{width} * height;
  Bytes stream(bitmap + bitmap / 8, 0x01);  // black on white
  std::fill(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(bitmap), uint8_t{0});
  const auto set = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width * 8 || y >= height) return;
    stream[static_cast<std::size_t>(y) * width + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  };
  for (int x = 0; x < width * 8; ++x) set(x, 0), set(x, height - 1);
  for (int y = 0; y < height; ++y) {
    set(0, y), set(width * 8 - 1, y);
    set(static_cast<int>(y * 3 + seed % 40), y), set(static_cast<int>(width * 8 - 1 - y * 2), y);
  }
  for (unsigned b = 0; b < 3; ++b) {
    const int x0 = static_cast<int>((seed * 37 + b * 91) % (width * 8u - 40)),
              y0 = static_cast<int>((seed + b * 11) % (height - 10u));
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = x0; x < x0 + 32; ++x) set(x, y);
  }
  return stream;
}

struct AppFile {
  const char* host;
  const char* name;
  uint8_t geosType;
  std::vector<int> records;  // blocks per record; one entry: a sequential file
};

// What a GEOS applications disk holds: two applications in VLIR records,
// desk accessories, two fonts, a printer and an input driver; 383 blocks.
const AppFile kAppFiles[] = {
    {"GEOWRITE.CVT", "geoWrite", 6, {40, 12, 18, 10, 16, 9, 5}},
    {"GEOPAINT.CVT", "geoPaint", 6, {45, 20, 14, 11, 8}},
    {"TEXT_MAN.CVT", "Text Manager", 5, {28}},
    {"PHOTO_MA.CVT", "Photo Manager", 5, {24}},
    {"CALCULAT.CVT", "Calculator", 5, {9}},
    {"NOTE_PAD.CVT", "Note Pad", 5, {14}},
    {"ALARM_CL.CVT", "Alarm Clock", 5, {5}},
    {"PREFEREN.CVT", "Preference Mgr", 5, {19}},
    {"PAD_COLO.CVT", "Pad Color Mgr", 5, {8}},
    {"CALIFORN.CVT", "California", 8, {4, 5, 6, 7}},
    {"CORY.CVT", "Cory", 8, {3, 4, 5}},
    {"EPSON_FX.CVT", "Epson FX-80", 9, {8}},
    {"JOYSTICK.CVT", "Joystick", 10, {3}},
};

CvtBuilder Builder(const AppFile& f) {
  CvtBuilder b;
  b.Name(f.name).GeosType(f.geosType).CbmType(0x83).Info(0, kIconFormat);
  if (f.records.size() == 1) {
    b.Seq().Chain(0, Pattern(static_cast<std::size_t>(f.records[0]) * 254 - 17, f.geosType));
  } else {
    for (std::size_t k = 0; k < f.records.size(); ++k) {
      b.Chain(static_cast<int>(k),
              Pattern(static_cast<std::size_t>(f.records[k]) * 254 - 31, static_cast<uint8_t>(k)));
    }
  }
  return b;
}

}  // namespace

// Words of 2 to 9 letters with a tab every 12 words, as geoWrite text.
std::string SampleParagraph(std::size_t chars, unsigned seed) {
  std::string out;
  unsigned word = 0;
  while (out.size() < chars) {
    std::size_t length = 2 + (seed + word * 7) % 8;
    for (std::size_t i = 0; i < length; ++i)
      out += static_cast<char>('a' + (seed + i * 3 + word) % 26);
    out += ++word % 12 == 0 ? '\t' : ' ';
  }
  out.resize(chars);
  return out;
}

// A version-2 document: each page holds a ruler escape and a font change
// before each of its paragraphs, and ends with an end-of-page byte.
CvtBuilder SampleDocument(int pages, std::size_t paragraphChars, int paragraphsPerPage) {
  CvtBuilder doc = WriteImageFile("2.0").Name("Bench");
  for (int p = 0; p < pages; ++p) {
    PageBuilder page;
    for (int k = 0; k < paragraphsPerPage; ++k) {
      page.RulerEscape(RulerFor(p + k)).Font(static_cast<uint16_t>(k % 2 ? 64 : 3), 12, 0x40);
      page.Text(SampleParagraph(paragraphChars, static_cast<unsigned>(p * 31 + k))).Paragraph();
    }
    doc.Chain(p, page.EndOfPage().Build());
  }
  return doc;
}

// A document as geoWrite 2.x writes them: every ruler with bit 4 set and
// the paragraph margin at the left margin, a font change at the start of
// each page and a few inside its paragraphs, tabs, the byte 12 ending each
// page but the last, a picture on every third page, a header and a footer.
// Pages are added until the file holds about that many kilobytes.
CvtBuilder SampleLetter(std::size_t kilobytes, std::string_view version) {
  CvtBuilder doc = WriteImageFile(version).Name("Letter");
  const std::size_t target = kilobytes * 1000;
  std::size_t bytes = 0;
  int pictures = 0;
  std::vector<std::pair<int, Bytes>> pages;
  for (int p = 0; p < 61 && bytes < target; ++p) {
    PageBuilder page;
    Ruler r = RulerFor(p);
    r.paragraph = r.left;
    r.justification = static_cast<uint8_t>(0x10 | (p % 4));
    page.RulerEscape(r).Font(static_cast<uint16_t>(p % 3 == 0 ? 1 : 2), 12, 0);
    std::size_t pageBytes = 0;
    for (int k = 0; pageBytes < 2400 && bytes + pageBytes < target; ++k) {
      const std::string text =
          SampleParagraph(300 + 97 * (k % 5), static_cast<unsigned>(p * 17 + k));
      page.Text(text.substr(0, text.size() / 2)).Font(2, 12, 0x40).Text("bold words");
      page.Font(2, 12, 0).Text(text.substr(text.size() / 2)).Paragraph();
      pageBytes += text.size() + 30;
      if (k == 2 && p % 3 == 1 && pictures < 60) {
        const uint8_t chain = static_cast<uint8_t>(64 + pictures++);
        page.Picture(40, 48, chain).Paragraph();
        const Bytes picture = BitmapBuilder(40, 48).Encode(LineArt(40, 48, chain)).Build();
        doc.Chain(chain, picture);
        pageBytes += picture.size();
      }
    }
    bytes += pageBytes;
    pages.push_back({p, page.Build()});
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Bytes text = pages[i].second;
    text.push_back(i + 1 < pages.size() ? 12 : 0);
    doc.Chain(pages[i].first, text);
  }
  doc.Chain(61,
            PageBuilder().RulerEscape(RulerFor(0)).Font(2, 10, 0).Text("Letter - header").Build());
  doc.Chain(62,
            PageBuilder().RulerEscape(RulerFor(1)).Font(2, 10, 0x10).Text("page footer").Build());
  return doc;
}

CvtBuilder SampleSource(std::size_t kilobytes) {
  static const char* const kMnemonics[] = {"lda", "sta", "ldx", "jsr", "bne", "inc", "cmp", "rts"};
  CvtBuilder doc = WriteImageFile("2.1").Name("Source");
  const std::size_t target = kilobytes * 1000;
  Ruler ruler;
  ruler.left = 0;
  ruler.right = 639;
  ruler.paragraph = 0;
  ruler.justification = 0x10;
  ruler.tabs = {144, 200, 344, 639, 639, 639, 639, 639};
  std::size_t bytes = 0;
  std::vector<Bytes> pages;
  for (int p = 0; p < 61 && bytes < target; ++p) {
    PageBuilder page;
    page.RulerEscape(ruler).Font(129, 8, 0);
    std::size_t pageBytes = 30;
    for (unsigned line = 0; pageBytes < 1500 && bytes + pageBytes < target; ++line) {
      const unsigned n = static_cast<unsigned>(p) * 97 + line;
      std::string text;
      if (n % 7 == 0) text = "label" + std::to_string(n);
      text += "\t";
      text += kMnemonics[n % 8];
      text += "\t";
      text += n % 3 == 0 ? "#$" + std::to_string(n % 100) : "buffer+" + std::to_string(n % 40);
      if (n % 2 == 0) text += "\t; " + SampleParagraph(10 + n % 20, n);
      page.Text(text).Paragraph();
      pageBytes += text.size() + 1;
    }
    bytes += pageBytes;
    pages.push_back(page.Build());
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].push_back(i + 1 < pages.size() ? 12 : 0);
    doc.Chain(static_cast<int>(i), pages[i]);
  }
  return doc;
}

std::vector<std::string> WriteSampleApplications(const std::string& dir) {
  std::vector<std::string> paths;
  for (const AppFile& f : kAppFiles) paths.push_back(Builder(f).Write(dir + "/" + f.host));
  return paths;
}

DiskBuilder FullDisk1571() {
  DiskBuilder disk(true);
  disk.Name("FULL DISK");
  disk.Geos();
  for (int i = 0; i < 40; ++i) {
    std::string n = std::to_string(i);
    CvtBuilder vlir;
    vlir.Name("Paint " + n).GeosType(7).Class("Paint Image V1.1").Info(0, kIconFormat);
    for (int k = 0; k < 4; ++k) vlir.Chain(k, Pattern(500 + 37 * k, static_cast<uint8_t>(i + k)));
    disk.AddConverted(vlir.Build());
    CvtBuilder seq;
    seq.Name("Text " + n)
        .GeosType(7)
        .Info(0, kIconFormat)
        .Seq()
        .Chain(0, Pattern(8 * 254 - 20, static_cast<uint8_t>(i)));
    disk.AddConverted(seq.Build());
    disk.AddPlain("PRG " + n, 0x82, Pattern(10 * 254 - 3, static_cast<uint8_t>(i)));
  }
  return disk;
}

void WritePaintHeaders(const std::string& dir, int count) {
  const Bytes file = CvtBuilder().GeosType(7).Class("Paint Image V1.1").Build();
  for (int i = 0; i < count; ++i) {
    std::string number = std::to_string(i);
    WriteBytes(dir + "/PIC" + std::string(4 - std::min<std::size_t>(4, number.size()), '0') +
                   number + ".CVT",
               file);
  }
}

CvtBuilder SamplePainting(int strips) {
  CvtBuilder b;
  b.Class("Paint Image V1.1").Name("BENCH");
  for (int k = 0; k < strips; ++k) {
    b.Chain(k, PaintBuilder().Encode(PaintStripBytes(static_cast<uint8_t>(k + 1))).Build());
  }
  return b;
}

int SampleGlyphWidth(int size) { return size * 2 / 3; }

void AddSampleSize(FontBuilder& font, int size) {
  int width = SampleGlyphWidth(size);
  font.Size(size, size * 3 / 4, width);
  for (int c = 32; c <= 126; ++c) {
    std::vector<std::string> rows(static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < width; ++x) rows[y] += ((x * 7 + y * 3 + c) % 5 < 2) ? '#' : '.';
    }
    font.Glyph(size, c, rows);
  }
}

FontBuilder SampleFont(const std::vector<int>& sizes) {
  FontBuilder font = FontBuilder().Name("Large").Id(1000);
  for (int size : sizes) AddSampleSize(font, size);
  return font;
}

}  // namespace geos::test
