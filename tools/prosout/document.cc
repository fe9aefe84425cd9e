#include "tools/prosout/document.h"

#include <span>

#include "cvt/album_names.h"
#include "cvt/layout.h"
#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tools/prosout/font_table.h"
#include "tools/prosout/text_layout.h"

namespace geos {

const std::array<TextClassRow, 5> kClassTable{{
    {"File", 0, 255, 255},
    // Version 2.1 (the one GEOS 2.0 ships) keeps its pages as 2.0 does;
    // version 2 adds header and footer, chains 61 and 62.
    {"Write Image", 10, 21, 60},
    {"Text Scrap", 10, 20, 0},
    {"Text Album", 10, 21, 126},  // 2.1 adds the names of the scraps
    {"Notes", 10, 10, 126},
}};

namespace {

struct ClassText {
  std::string_view text;  // compared exactly, case and blanks included
  TextClass textClass;
};
constexpr std::array<ClassText, 4> kClassTexts{{
    {"Write Image", kWriteImage},
    {"text album", kTextAlbum},
    {"Text  Scrap", kTextScrap},
    {"Notes", kNotes},
}};

constexpr uint8_t kHeaderFooterChains = 2;

struct Decoder {
  TextClass textClass = kNoText;
  uint8_t version = 0;  // full version until StartDocument ends, then the major one
  uint8_t lastChain = 255;
  bool verbose = true;
  AlbumNames names;         // a 2.1 text album's names chain, if it has one
  std::size_t scrapsSeen = 0;  // scraps of the album converted so far
};

Decoder doc;

using Ruler = std::array<uint8_t, ruler::kSize>;

std::string Decimal(int32_t value) { return FormatDecimal(value, 0); }

uint16_t TabStop(const Ruler& r, int i) { return ReadWord(r, ruler::kTabs + 2 * i); }

void ApplyRuler(const Ruler& r) {
  const uint8_t justification = r[ruler::kJustification];
  // Columns beyond 255 wrap: the layout takes each margin as one byte.
  SetLayout(static_cast<uint8_t>(PixelToColumn(ReadWord(r, ruler::kLeftMargin))),
            static_cast<uint8_t>(PixelToColumn(ReadWord(r, ruler::kParagraphIndent))),
            static_cast<uint8_t>(PixelToColumn(ReadWord(r, ruler::kRightMargin))),
            justification & 3);
  for (int i = 0; i < kMaxTabStops; ++i) AddTabStop(PixelToColumn(TabStop(r, i)));
  SetLineSpacing((justification & 0x18) != 0 ? 2 : 1);
}

void DecodePageRuler() {
  Ruler r{};
  if (ReadChainBytes(std::span(r).first(ruler::kPageRulerSize)) < ruler::kPageRulerSize) {
    Fatal("no write image header");
  }
  if (doc.verbose) {
    std::string s = "### [ " + Decimal(ReadWord(r, ruler::kLeftMargin)) + " | ";
    for (int i = 0; i < kMaxTabStops; ++i) s += Decimal(TabStop(r, i)) + " ";
    s += "| " + Decimal(ReadWord(r, ruler::kRightMargin)) + " ]";
    WriteMarkupLine(s);
  }
  ApplyRuler(r);
}

void DecodeRulerEscape() {
  Ruler r{};
  if (ReadChainBytes(r) < r.size()) Fatal("bad ruler escape");
  if (doc.verbose) {
    const uint16_t left = ReadWord(r, ruler::kLeftMargin);
    std::string s = "###RULER [ " + Decimal(left) + " " +
                    Decimal(left + ReadWord(r, ruler::kParagraphIndent)) + " | ";
    for (int i = 0; i < kMaxTabStops; ++i) {
      const uint16_t tab = TabStop(r, i);
      s += Decimal(tab & ~ruler::kDecimalTab) + ((tab & ruler::kDecimalTab) ? "d " : " ");
    }
    s += "| " + Decimal(ReadWord(r, ruler::kRightMargin)) + " ]";
    WriteMarkupLine(s);

    static constexpr std::array<std::string_view, 4> kAlignmentWords{
        " flushleft", " center", " flushright", " block"};
    const uint8_t justification = r[ruler::kJustification];
    const int spacingCode = (justification >> 2) & 3;
    WriteMarkupLine("###RULER" + std::string(kAlignmentWords[justification & 3]) +
                    "  line space: " + FormatReal(1 + spacingCode / 2.0, 3, 1) +
                    "  color: $" + FormatHex(r[ruler::kColour], 2) + "  reserved: $" +
                    FormatHex(ReadWord(r, ruler::kReserved), 4));
  }
  for (int i = 0; i < kMaxTabStops; ++i) {
    PutWord(r, ruler::kTabs + 2 * i, TabStop(r, i) & ~ruler::kDecimalTab);
  }
  ApplyRuler(r);
}

void DecodeGraphicEscape() {
  std::array<uint8_t, escape::kGraphicSize> p{};
  if (ReadChainBytes(p) < p.size()) Fatal("bad graphic escape");
  // Pictures are GRAFOUT's business; here they are only marked, always.
  WriteMarkupLine("### photo scrap $" + FormatHex(p[3], 2) + " [" + Decimal(p[0] * 8) + "x" +
                  Decimal(ReadWord(p, 1)) + "]");
}

void DecodeNewCardSet() {
  std::array<uint8_t, escape::kNewCardSetSize> p{};
  if (ReadChainBytes(p) < p.size()) Fatal("bad NEWCARDSET");
  const uint16_t fontWord = ReadWord(p, 0);
  SelectFont(fontWord >> 6);
  if (!doc.verbose) return;
  struct StyleBit {
    uint8_t mask;
    std::string_view word;
    bool versionTwoOnly;
  };
  static constexpr std::array<StyleBit, 7> kStyles{{
      {0x80, " underline", false},
      {0x40, " bold", false},
      {0x20, " reverse", false},
      {0x10, " italics", false},
      {0x08, " outline", false},
      {0x04, " superscript", true},
      {0x02, " subscript", true},
  }};
  std::string s = "### NEWCARDSET " + CurrentFontName() + "[" + Decimal(fontWord & 0x3F) + "]";
  for (const StyleBit& style : kStyles) {
    if ((p[2] & style.mask) && (!style.versionTwoOnly || doc.version >= 2)) s += style.word;
  }
  WriteMarkupLine(s);
}

void AppendCharacter(uint8_t b) { AppendText(GeosCharToText(b)); }

void DecodeText() {
  while (std::optional<uint8_t> next = ReadChainByte()) {
    const uint8_t b = *next;
    switch (b) {
      case escape::kEndOfPage0:
      case escape::kEndOfPage1:
        // Only the last byte of the page ends it; elsewhere it is a character.
        if (!AtChainEnd()) {
          AppendCharacter(b);
        } else {
          WriteMarkupLine(doc.verbose ? "### new page" : "");
        }
        break;
      case escape::kTab:
        AdvanceToTab();
        break;
      case escape::kParagraphEnd:
        EndParagraph();
        IndentParagraph();
        break;
      case escape::kGraphic:
        DecodeGraphicEscape();
        break;
      case escape::kRuler:
        if (doc.version >= 2) {
          DecodeRulerEscape();
        } else {
          AppendCharacter(b);
        }
        break;
      case escape::kNewCardSet:
        DecodeNewCardSet();
        break;
      default:
        AppendCharacter(b);
    }
  }
}

void ConvertPage(uint8_t n) {
  if (doc.verbose) WriteMarkupLine("### page " + Decimal(n + 1));
  if (doc.version < 2) DecodePageRuler();
  DecodeText();
}

void ReadScrapHeader(uint8_t n) {
  std::array<uint8_t, 2> header{};
  if (ReadChainBytes(header) < header.size()) Fatal("no scrap header");
  // Counted without a 16-bit wrap: a length word of $FFFE or $FFFF declares
  // more text than any chain holds, not an empty scrap.
  const int32_t expected = int32_t{ReadWord(header, 0)} + 2;
  const int32_t size = ChainSize(n);
  if (size != expected && doc.verbose) {
    WriteMarkupLine("### " + Decimal(size) + " <> " + Decimal(expected));
  }
  // Bytes after the declared text are not read; the limit never grows past the chain.
  SetChainLimit(expected);
  SetLayout(0, 0, 0, kFlushLeft);
  for (int i = 1; i <= kMaxTabStops; ++i) AddTabStop(static_cast<uint16_t>(i * kPageColumns / 10));
}

void ConvertScrap(uint8_t n) {
  if (doc.textClass == kTextAlbum) {
    std::string line = "### scrap " + Decimal(n + 1);
    std::optional<std::string> name = doc.names.NameOf(doc.scrapsSeen++);
    if (name && !name->empty()) line += " " + GeosStringToText(*name);
    WriteMarkupLine(line);
  }
  ReadScrapHeader(n);
  DecodeText();
}

void ConvertNote(uint8_t n) {
  SetLayout(0, 0, 0, kFlushLeft);
  WriteMarkupLine("### note " + Decimal(n + 1));
  // Notes are plain characters: 13 ends a line, 0 ends the note.
  while (std::optional<uint8_t> b = ReadChainByte()) {
    if (*b == 0) break;
    if (*b == escape::kParagraphEnd) {
      EndParagraph();
    } else {
      AppendText(GeosStringToText(std::string(1, static_cast<char>(*b))));
    }
  }
  WriteMarkupLine({});
}

}  // namespace

TextClass ClassOfText(std::string_view classText) {
  for (const ClassText& c : kClassTexts) {
    if (c.text == classText) return c.textClass;
  }
  return kNoText;
}

uint16_t PixelToColumn(uint16_t pixels) {
  return static_cast<uint16_t>(uint32_t{pixels} * kPageColumns / 480);
}

void ResetDocument() { doc = Decoder{}; }

void StartProsout() {
  InitCurrentFont();
  ResetLayout();
  ResetDocument();
}

void StartDocument(const std::string& outputName, bool verbose) {
  const ClassName cls = ReadClassName();
  doc.textClass = ClassOfText(cls.name);
  doc.version = static_cast<uint8_t>(cls.version);
  const TextClassRow& row = kClassTable[doc.textClass];
  if (doc.textClass == kNoText) Fatal("no text file");
  if (doc.version < row.lowestVersion || doc.version > row.highestVersion) {
    Fatal("unsupported text version");
  }
  doc.names = doc.textClass == kTextAlbum && doc.version == albumnames::kVersion ? ReadAlbumNames()
                                                                                 : AlbumNames{};
  doc.scrapsSeen = 0;
  CreateTextOutput(outputName);
  if (verbose) {
    WriteMarkupLine("### " + std::string(row.displayName) + " V" +
                    FormatReal(doc.version / 10.0, 3, 1) + ": " + ReadGeosFileName());
  }
  doc.version /= 10;
  doc.lastChain = row.lastChain;
  if (doc.textClass == kWriteImage && doc.version == 2) doc.lastChain += kHeaderFooterChains;
  doc.verbose = verbose;
}

uint8_t LastChain() { return doc.lastChain; }

void ConvertChain(uint8_t n) {
  if (n > doc.lastChain || ChainSize(n) < 0 || n == doc.names.chain) return;
  LoadChain(n);
  switch (doc.textClass) {
    case kWriteImage:
      ConvertPage(n);
      break;
    case kTextScrap:
    case kTextAlbum:
      ConvertScrap(n);
      break;
    case kNotes:
      ConvertNote(n);
      break;
    default:
      RaiseInternal(kUnknownFault, kUnitTool, doc.textClass);
  }
}

void EndDocument() {
  WriteMarkupLine({});
  if (doc.verbose) WriteMarkupLine("### End of " + std::string(kClassTable[doc.textClass].displayName));
  CloseTextOutput();
}

}  // namespace geos
