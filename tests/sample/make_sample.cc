// Writes the sample files the demo and the whole-run benchmarks work on,
// built with the same fixture builders as the tests:
//   make_sample inspect DIR   a small geoPaint-like converted file (SAMPLE.CVT)
//   make_sample large DIR     LARGE.CVT: 127 chains of 255 blocks, and
//                             LOADABLE.CVT: 127 chains of the largest size
//                             the reader loads (246 blocks)
//   make_sample disk DIR      SAMPLE.D64: a GEOS disk with a geoPaint
//                             picture, a photo scrap, a photo album, a
//                             geoWrite letter with a picture, a font, a text
//                             scrap and a plain program file
//   make_sample d81 DIR       SAMPLE.D81: a GEOS 1581 disk with the
//                             documents of GEOS 2.0: a geoWrite 2.1 manual
//                             with a picture, a page header and footer, and
//                             a 2.1 photo album and text album whose
//                             pictures and scraps have names
//   make_sample full71 DIR    FULL.D71: a nearly full GEOS 1571 disk (120
//                             files: VLIR and sequential GEOS files and
//                             plain programs), also YANK's in-process benchmark
//   make_sample pictures DIR [COUNT]
//                             PIC0000.CVT ...: COUNT (1000) headers of
//                             geoPaint files, all DISPATCH reads of each
//   make_sample painting FILE STRIPS
//                             a geoPaint picture of STRIPS strips
//   make_sample font FILE [SIZE...]
//                             a font of these point sizes (12 24 48 80)
//   make_sample document FILE PAGES PARAGRAPH_CHARS
//                             a geoWrite 2.0 document of PAGES pages, each
//                             of paragraphs of that length
//   make_sample letter FILE KILOBYTES VERSION
//                             a document as geoWrite 2.0 or 2.1 writes them
//   make_sample source FILE KILOBYTES
//                             a geoWrite 2.1 assembler source, as most real
//                             documents are
//   make_sample applications DIR
//                             the 13 converted files of a GEOS
//                             applications disk
//   make_sample full81 DIR    FULL.D81: a 1581 disk holding the most files
//                             its directory track takes (296: VLIR and
//                             sequential GEOS files and plain programs,
//                             about ten blocks each)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cvt/layout.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/sample_inputs.h"

namespace geos {
// The code page 437 glyphs of the screen's text, made at build time.
extern const uint8_t kScreenGlyphs[256][8];
}  // namespace geos

namespace {

using geos::test::BitmapBuilder;
using geos::test::Bytes;
using geos::test::BytesOf;
using geos::test::CvtBuilder;
using geos::test::DiskBuilder;
using geos::test::FontBuilder;
using geos::test::PageBuilder;
using geos::test::PaintBuilder;
using geos::test::Pattern;

// Colours of the Commodore 64 by number.
constexpr uint8_t kBlack = 0, kWhite = 1, kRed = 2, kCyan = 3, kBlue = 6, kYellow = 7,
                  kLightBlue = 14;

// Rings around the middle of a picture: the colour of the ring a card lies
// in and whether a pixel is on a ring line.
bool OnRing(int x, int y, int cx, int cy) {
  double d = std::hypot(x - cx, (y - cy) * 1.2);
  return static_cast<int>(d) % 16 < 3;
}

uint8_t RingColour(int x, int y, int cx, int cy) {
  static constexpr uint8_t kRing[] = {kRed, kBlue, kYellow, kCyan, kWhite};
  int ring = static_cast<int>(std::hypot(x - cx, (y - cy) * 1.2)) / 48;
  return static_cast<uint8_t>(kRing[ring % 5] << 4 | kBlack);
}

// One decoded geoPaint strip of 16 lines at line y0 of a 640 x 160 picture:
// 1280 bitmap bytes card by card, 8 zero bytes, 160 colour cards.
Bytes PaintStrip(int y0) {
  Bytes strip(1448, 0);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 80; ++c) {
      for (int l = 0; l < 8; ++l) {
        uint8_t byte = 0;
        for (int b = 0; b < 8; ++b) {
          if (OnRing(c * 8 + b, y0 + r * 8 + l, 320, 80)) byte |= 0x80 >> b;
        }
        strip[r * 640 + c * 8 + l] = byte;
      }
      strip[1288 + r * 80 + c] = RingColour(c * 8 + 4, y0 + r * 8 + 4, 320, 80);
    }
  }
  return strip;
}

// A compacted bitmap: the bitmap line by line, then one colour per card.
Bytes Scrap(uint8_t cards, uint16_t height, uint8_t fg, uint8_t bg) {
  int width = cards * 8;
  Bytes stream;
  for (int y = 0; y < height; ++y) {
    for (int c = 0; c < cards; ++c) {
      uint8_t byte = 0;
      for (int b = 0; b < 8; ++b) {
        int x = c * 8 + b;
        bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        bool diagonal = std::abs(x * height - y * width) < width;
        if (frame || diagonal || OnRing(x, y, width / 2, height / 2)) byte |= 0x80 >> b;
      }
      stream.push_back(byte);
    }
  }
  for (int i = 0; i < cards * ((height + 7) / 8); ++i) {
    stream.push_back(static_cast<uint8_t>(fg << 4 | bg));
  }
  return BitmapBuilder(cards, height).Encode(stream).Build();
}

void Disk(const std::string& dir) {
  DiskBuilder disk;
  disk.Name("SAMPLE DISK").Id("GT").Geos();

  CvtBuilder paint;
  paint.Name("Rings").CbmType(0x83).GeosType(7).Class("Paint Image V1.1");
  for (int k = 0; k < 10; ++k) paint.Chain(k, PaintBuilder().Encode(PaintStrip(16 * k)).Build());
  disk.AddConverted(paint.Build());

  CvtBuilder photo;
  photo.Seq().Name("Photo Scrap").CbmType(0x83).GeosType(3).Class("Photo Scrap V1.1");
  photo.Chain(0, Scrap(12, 64, kBlue, kLightBlue));
  disk.AddConverted(photo.Build());

  CvtBuilder album;
  album.Name("Photo Album").CbmType(0x83).GeosType(3).Class("photo album V1.0");
  album.Chain(0, Scrap(4, 32, kRed, kWhite)).Chain(1, Scrap(6, 40, kBlack, kYellow));
  disk.AddConverted(album.Build());

  CvtBuilder letter = geos::test::WriteImageFile("2.0").Name("Letter").CbmType(0x83).GeosType(7);
  letter.Chain(0, PageBuilder()
                      .Font(0, 12)
                      .Text("Dear reader,")
                      .Paragraph()
                      .Paragraph()
                      .Text("this letter was written with geoWrite on a Commodore 64.")
                      .Tab()
                      .Text("Below it sits a picture that GRAFOUT turns into a PCX file.")
                      .Paragraph()
                      .Picture(8, 48, 64)
                      .Paragraph()
                      .Text("Yours, the geostools demo")
                      .Paragraph()
                      .Build());
  letter.Chain(64, Scrap(8, 48, kRed, kCyan));
  disk.AddConverted(letter.Build());

  // A font drawn from the PC's own 8 x 8 characters, in two sizes: as
  // they are, and twice as high and wide.
  FontBuilder font;
  font.Name("PC Eight").Id(400).Size(8, 6, 8).Size(16, 13, 16);
  for (int c = 33; c <= 126; ++c) {
    std::vector<std::string> small, large;
    for (int line = 0; line < 8; ++line) {
      std::string row, wide;
      for (int bit = 7; bit >= 0; --bit) {
        bool set = (geos::kScreenGlyphs[c][line] >> bit) & 1;
        row += set ? '#' : '.';
        wide += set ? "##" : "..";
      }
      small.push_back(row);
      large.push_back(wide);
      large.push_back(wide);
    }
    font.Glyph(8, c, small).Glyph(16, c, large);
  }
  disk.AddConverted(font.Cvt().CbmType(0x83).Build());

  CvtBuilder scrap = geos::test::TextScrapFile("1.0").Name("Text Scrap").CbmType(0x83).GeosType(3);
  scrap.Chain(0, geos::test::EncodeTextScrap(BytesOf("A text scrap, cut from a page.\r")));
  disk.AddConverted(scrap.Build());

  disk.AddPlain("README", 0x82, BytesOf("\x01\x08HELLO FROM THE SAMPLE DISK"));
  disk.Write(dir + "/SAMPLE.D64");
}

void Disk1581(const std::string& dir) {
  DiskBuilder disk(geos::test::Drive::k1581);
  disk.Name("GEOS 2.0 SAMPLE").Id("G2").Geos();

  geos::test::Ruler ruler;
  ruler.left = 32;
  ruler.right = 447;
  ruler.tabs[0] = 240;
  CvtBuilder manual = geos::test::WriteImageFile("2.1").Name("Manual").CbmType(0x83).GeosType(7);
  manual.Chain(0, PageBuilder()
                      .RulerEscape(ruler)
                      .Font(0, 12)
                      .Text("The 1581 disk")
                      .Paragraph()
                      .Paragraph()
                      .Text("Version 2.1 of geoWrite, as GEOS 2.0 ships it, keeps its pages as 2.0")
                      .Text(" did. This manual was written with it on a 1581 disk.")
                      .Paragraph()
                      .Text("Drive")
                      .Tab()
                      .Text("1581, 80 tracks")
                      .Paragraph()
                      .Picture(6, 40, 64)
                      .Paragraph()
                      .Build());
  manual.Chain(61, PageBuilder().Text("geostools sample").Paragraph().Build());
  manual.Chain(62, PageBuilder().Text("page 1").Paragraph().Build());
  manual.Chain(64, Scrap(6, 40, kBlue, kWhite));
  disk.AddConverted(manual.Build());

  // The album's last chain names its pictures, in order.
  CvtBuilder album;
  album.Name("Holiday").CbmType(0x83).GeosType(3).Class("photo album V2.1");
  album.Chain(0, Scrap(6, 40, kBlue, kLightBlue)).Chain(1, Scrap(4, 32, kRed, kYellow));
  album.Chain(2, Scrap(8, 24, kBlack, kCyan));
  album.Chain(3, geos::test::AlbumNamesChain({"Lake", "Sunset", "Harbour"}));
  disk.AddConverted(album.Build());

  CvtBuilder texts = geos::test::TextAlbumFile("2.1").Name("Phrases").CbmType(0x83).GeosType(3);
  texts.Chain(0, geos::test::EncodeTextScrap(BytesOf("Dear Sir or Madam,\r")));
  texts.Chain(1, geos::test::EncodeTextScrap(BytesOf("Yours faithfully\r")));
  texts.Chain(2, geos::test::AlbumNamesChain({"Opening", "Closing"}));
  disk.AddConverted(texts.Build());
  disk.Write(dir + "/SAMPLE.D81");
}

void Full1581(const std::string& dir) {
  DiskBuilder disk(geos::test::Drive::k1581);
  disk.Name("FULL 1581").Id("F8").Geos(false);
  // Other extractors take a converted file for a GEOS file only with the
  // icon's format at the start of its info block.
  const Bytes iconFormat{3, 21, 0xBF};
  constexpr int kFiles = 37 * 8;  // track 40 less the header and the map
  for (int i = 0; i < kFiles; ++i) {
    // The number first: host names keep eight characters of the name.
    char n[4];
    std::snprintf(n, sizeof n, "%03d", i);
    uint8_t seed = static_cast<uint8_t>(i);
    if (i % 3 == 0) {
      CvtBuilder vlir;
      vlir.Name(std::string("V") + n + " Paint")
          .CbmType(0x83)
          .GeosType(7)
          .Class("Paint Image V1.1")
          .Info(0, iconFormat);
      for (int k = 0; k < 4; ++k)
        vlir.Chain(k, Pattern(2 * 254 - 40 + 9 * k, static_cast<uint8_t>(seed + k)));
      disk.AddConverted(vlir.Build());
    } else if (i % 3 == 1) {
      CvtBuilder seq;
      seq.Name(std::string("S") + n + " Text").CbmType(0x83).GeosType(7).Info(0, iconFormat).Seq();
      seq.Chain(0, Pattern(9 * 254 - 20, seed));
      disk.AddConverted(seq.Build());
    } else {
      disk.AddPlain(std::string("P") + n + " PROGRAM", 0x82, Pattern(10 * 254 - 3, seed));
    }
  }
  disk.Write(dir + "/FULL.D81");
}

// A plain 1541 disk with as many files as its directory holds (18 blocks of
// 8 entries), four blocks each: what YANK's name tests cost shows here.
void Plain144(const std::string& dir) {
  DiskBuilder disk;
  disk.Name("PLAIN DISK").Id("PD");
  constexpr int kFiles = 18 * 8;
  for (int i = 0; i < kFiles; ++i) {
    char n[4];
    std::snprintf(n, sizeof n, "%03d", i);
    disk.AddPlain(std::string("F") + n + " PROGRAM", 0x82,
                  Pattern(4 * 254 - 30, static_cast<uint8_t>(i)));
  }
  disk.Write(dir + "/PLAIN144.D64");
}

void Inspect(const std::string& dir) {
  CvtBuilder b;
  b.Name("SAMPLE").CbmType(0x83).GeosType(7).Class("Paint Image V1.1").Generator("geostools demo");
  b.InfoText("A sample made by make_sample\rwith two lines of info text.");
  // A small icon: a frame with a diagonal.
  for (int row = 0; row < 21; ++row) {
    uint32_t bits = row == 0 || row == 20 ? 0xFFFFFF : 0x800001 | (0x800000u >> row);
    b.Info(3 + 3 * row, {static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
                         static_cast<uint8_t>(bits)});
  }
  b.Chain(0, Pattern(1280, 1)).Chain(1, Pattern(640, 2)).Chain(44, Pattern(100, 3));
  b.Write(dir + "/SAMPLE.CVT");
}

void Large(const std::string& dir) {
  CvtBuilder large, loadable;
  large.Name("LARGE");
  loadable.Name("LOADABLE");
  for (int k = 0; k < geos::cvt::kChains; ++k) {
    large.Chain(k, Pattern(255 * geos::kCvtBlock, static_cast<uint8_t>(k)));
    loadable.Chain(k, Pattern(246 * geos::kCvtBlock, static_cast<uint8_t>(k)));
  }
  large.Write(dir + "/LARGE.CVT");
  loadable.Write(dir + "/LOADABLE.CVT");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc >= 3 && mode == "font") {
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {12, 24, 48, 80};
    geos::test::SampleFont(sizes).Write(argv[2]);
    return 0;
  }
  if (argc == 5 && mode == "document") {
    const int pages = std::atoi(argv[3]);
    const long chars = std::atol(argv[4]);
    if (pages < 1 || pages > 61 || chars < 1 || chars > 48000) {
      std::fprintf(stderr, "make_sample: pages 1..61, paragraph characters 1..48000\n");
      return 2;
    }
    const int paragraphs = static_cast<int>(std::max(1L, 24000 / chars));
    geos::test::SampleDocument(pages, static_cast<std::size_t>(chars), paragraphs).Write(argv[2]);
    return 0;
  }
  if (argc == 5 && mode == "letter") {
    const long kilobytes = std::atol(argv[3]);
    const std::string version = argv[4];
    if (kilobytes < 1 || kilobytes > 900 || (version != "2.0" && version != "2.1")) {
      std::fprintf(stderr, "make_sample: kilobytes 1..900, version 2.0 or 2.1\n");
      return 2;
    }
    geos::test::SampleLetter(static_cast<std::size_t>(kilobytes), version).Write(argv[2]);
    return 0;
  }
  if (argc == 4 && mode == "source") {
    const long kilobytes = std::atol(argv[3]);
    if (kilobytes < 1 || kilobytes > 90) {
      std::fprintf(stderr, "make_sample: kilobytes 1..90\n");
      return 2;
    }
    geos::test::SampleSource(static_cast<std::size_t>(kilobytes)).Write(argv[2]);
    return 0;
  }
  if (argc == 4 && mode == "painting") {
    geos::test::SamplePainting(std::atoi(argv[3])).Write(argv[2]);
    return 0;
  }
  if (argc != 3 && !(argc == 4 && mode == "pictures")) {
    std::fprintf(stderr,
                 "usage: make_sample inspect|large|disk|d81|full71|full81|plain144 DIR\n"
                 "       make_sample pictures DIR [COUNT]\n"
                 "       make_sample painting FILE STRIPS\n"
                 "       make_sample font FILE [SIZE...]\n"
                 "       make_sample document FILE PAGES PARAGRAPH_CHARS\n"
                 "       make_sample letter FILE KILOBYTES VERSION\n"
                 "       make_sample source FILE KILOBYTES\n");
    return 1;
  }
  std::string what = argv[1];
  if (what == "inspect") {
    Inspect(argv[2]);
  } else if (what == "disk") {
    Disk(argv[2]);
  } else if (what == "d81") {
    Disk1581(argv[2]);
  } else if (what == "full81") {
    Full1581(argv[2]);
  } else if (what == "applications") {
    geos::test::WriteSampleApplications(argv[2]);
  } else if (what == "full71") {
    geos::test::FullDisk1571().Write(std::string(argv[2]) + "/FULL.D71");
  } else if (what == "pictures") {
    geos::test::WritePaintHeaders(argv[2], argc > 3 ? std::atoi(argv[3]) : 1000);
  } else if (what == "large") {
    Large(argv[2]);
  } else if (what == "plain144") {
    Plain144(argv[2]);
  } else {
    std::fprintf(stderr, "make_sample: unknown sample %s\n", argv[1]);
    return 1;
  }
  return 0;
}
