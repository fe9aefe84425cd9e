#include "tools/prosout/document.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "cvt/album_names.h"
#include "cvt/geos_class.h"
#include "cvt/layout.h"
#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"
#include "frame/ascii_scan.h"
#include "tools/prosout/current_font.h"

namespace geos {

namespace {

// The last chain of each kind's text, by TextClass; version 2 of geoWrite
// adds header and footer after it, chains 61 and 62.
constexpr std::array<uint8_t, 5> kLastTextChain{255, 60, 0, 126, 126};

TextClass TextClassOf(GeosKind kind) {
  switch (kind) {
    case GeosKind::kWriteDocument:
      return kWriteImage;
    case GeosKind::kTextScrap:
      return kTextScrap;
    case GeosKind::kTextAlbum:
      return kTextAlbum;
    case GeosKind::kNotes:
      return kNotes;
    default:
      return kNoText;
  }
}

constexpr uint8_t kHeaderFooterChains = 2;

struct Decoder {
  TextClass textClass = kNoText;
  uint8_t version = 0;  // full version until StartDocument ends, then the major one
  uint8_t lastChain = 255;
  DocumentWriter* writer = nullptr;
  bool headerFooterDone = false;  // converted ahead of the pages
  AlbumNames names;               // a 2.1 text album's names chain, if it has one
  std::size_t scrapsSeen = 0;     // scraps of the album converted so far
};

Decoder doc;

using RulerBytes = std::array<uint8_t, ruler::kSize>;

DocumentWriter& Out() {
  if (doc.writer == nullptr) RaiseInternal(kFileNotOpen, kUnitTool, 0);
  return *doc.writer;
}

RulerSettings RulerOf(const RulerBytes& r, bool full) {
  RulerSettings s;
  s.left = ReadWord(r, ruler::kLeftMargin);
  s.right = ReadWord(r, ruler::kRightMargin);
  for (std::size_t i = 0; i < s.tabs.size(); ++i)
    s.tabs[i] = ReadWord(r, ruler::kTabs + 2 * static_cast<int>(i));
  // A version-1 page ruler has no paragraph margin: the first line starts
  // at the left margin.
  s.paragraphIndent = full ? ReadWord(r, ruler::kParagraphIndent) : s.left;
  s.justification = r[ruler::kJustification];
  s.colour = r[ruler::kColour];
  s.reserved = ReadWord(r, ruler::kReserved);
  s.full = full;
  return s;
}

void DecodePageRuler() {
  RulerBytes r{};
  if (ReadChainBytes(std::span(r).first(ruler::kPageRulerSize)) < ruler::kPageRulerSize) {
    Fatal("no write image header");
  }
  Out().Ruler(RulerOf(r, false));
}

void DecodeRulerEscape() {
  RulerBytes r{};
  if (ReadChainBytes(r) < r.size()) Fatal("bad ruler escape");
  Out().Ruler(RulerOf(r, true));
}

void DecodeGraphicEscape() {
  std::array<uint8_t, escape::kGraphicSize> p{};
  if (ReadChainBytes(p) < p.size()) Fatal("bad graphic escape");
  PictureRef picture{.widthCards = p[0], .height = ReadWord(p, 1), .chain = p[3]};
  std::vector<uint8_t> bytes;
  if (Out().WantsPictureBytes() && picture.chain < cvt::kChains && ChainSize(picture.chain) >= 0) {
    bytes = CopyChain(picture.chain);
    picture.present = true;
    picture.bytes = bytes;
  }
  Out().Picture(picture);
}

void DecodeNewCardSet() {
  std::array<uint8_t, escape::kNewCardSetSize> p{};
  if (ReadChainBytes(p) < p.size()) Fatal("bad NEWCARDSET");
  const uint16_t fontWord = ReadWord(p, 0);
  // The font word: id in bits 6-15, point size in bits 0-5.
  SelectFont(fontWord >> 6);
  constexpr uint8_t kVersionTwoStyles = style::kSuperscript | style::kSubscript;
  const uint8_t known = doc.version >= 2 ? 0xFF : static_cast<uint8_t>(~kVersionTwoStyles);
  Out().Font({.fontId = static_cast<uint16_t>(fontWord >> 6),
              .pointSize = static_cast<uint8_t>(fontWord & 0x3F),
              .styleBits = static_cast<uint8_t>(p[2] & known & 0xFE)},
             CurrentFontName());
}

void AppendCharacter(uint8_t b) { Out().Text(GeosCharToTextView(b)); }

// Bytes 32 to 126 are one character each, and every escape lies below them.
constexpr uint8_t kFirstPlain = 32;
constexpr uint8_t kLastPlain = 126;

// The byte just read and the plain ones after it, handed on as one run.
void AppendPlainRun() {
  const std::span<const uint8_t> bytes = ChainBuffer();
  const std::size_t from = ChainCursor() - 1u;
  const auto end = static_cast<std::size_t>(ChainEnd());
  std::size_t to = from + 1;
  static_assert(kFirstPlain == 32 && kLastPlain == 126, "the plain bytes are printable ASCII");
  to = PrintableEnd(reinterpret_cast<const char*>(bytes.data()), to, end);
  SetChainCursor(static_cast<uint32_t>(to));
  std::string_view run(reinterpret_cast<const char*>(bytes.data() + from), to - from);
  if (CurrentLanguage() == kEnglish) {
    Out().Characters(run);  // the English table keeps these as they are
    return;
  }
  std::string mapped;
  mapped.reserve(run.size());
  for (char c : run) mapped += GeosCharToTextView(static_cast<uint8_t>(c));
  Out().Characters(mapped);
}

void DecodeText() {
  bool pageEnded = false;  // by a page break, which an end-of-page byte may follow
  while (std::optional<uint8_t> next = ReadChainByte()) {
    const uint8_t b = *next;
    const bool afterBreak = std::exchange(pageEnded, false);
    switch (b) {
      case escape::kEndOfPage0:
      case escape::kEndOfPage1:
        // Only the last byte of the page ends it; elsewhere it is a character.
        if (!AtChainEnd()) {
          AppendCharacter(b);
        } else if (!afterBreak) {
          Out().PageEnd();
        }
        break;
      case escape::kPageBreak:
        // Pages of geoWrite documents only; in a scrap it stays a character.
        if (doc.textClass == kWriteImage) {
          Out().PageEnd();
          pageEnded = true;
        } else {
          AppendCharacter(b);
        }
        break;
      case escape::kTab:
        Out().Tab();
        break;
      case escape::kParagraphEnd:
        Out().ParagraphEnd();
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
        if (b >= kFirstPlain && b <= kLastPlain) {
          AppendPlainRun();
        } else {
          AppendCharacter(b);
        }
    }
  }
}

// Version 2 keeps the header in chain 61 and the footer in chain 62.
constexpr uint8_t kHeaderChain = 61;
constexpr uint8_t kFooterChain = 62;

bool HasHeaderFooter() { return doc.textClass == kWriteImage && doc.version == 2; }

Section PageSection(uint8_t n) {
  if (HasHeaderFooter() && n == kHeaderChain) return Section::kHeader;
  if (HasHeaderFooter() && n == kFooterChain) return Section::kFooter;
  return Section::kPage;
}

void ConvertPage(uint8_t n) {
  Out().BeginSection(PageSection(n), n, {});
  if (doc.version < 2) DecodePageRuler();
  DecodeText();
  Out().EndSection();
}

void ReadScrapHeader(uint8_t n) {
  std::array<uint8_t, 2> header{};
  if (ReadChainBytes(header) < header.size()) Fatal("no scrap header");
  // Counted without a 16-bit wrap: a length word of $FFFE or $FFFF declares
  // more text than any chain holds, not an empty scrap.
  const int32_t expected = int32_t{ReadWord(header, 0)} + 2;
  Out().ScrapLength(ChainSize(n), expected);
  // Bytes after the declared text are not read; the limit never grows past the chain.
  SetChainLimit(expected);
}

void ConvertScrap(uint8_t n) {
  std::string name;
  if (doc.textClass == kTextAlbum) {
    std::optional<std::string> albumName = doc.names.NameOf(doc.scrapsSeen++);
    if (albumName) name = GeosStringToText(*albumName);
  }
  Out().BeginSection(Section::kScrap, n, name);
  ReadScrapHeader(n);
  DecodeText();
  Out().EndSection();
}

void ConvertNote(uint8_t n) {
  Out().BeginSection(Section::kNote, n, {});
  // Notes are plain characters: 13 ends a line, 0 ends the note.
  while (std::optional<uint8_t> b = ReadChainByte()) {
    if (*b == 0) break;
    if (*b == escape::kParagraphEnd) {
      Out().ParagraphEnd();
    } else {
      Out().Text(GeosCharToTextView(*b));
    }
  }
  Out().EndSection();
}

}  // namespace

TextClass ClassOfText(std::string_view classText) {
  const GeosClass* cls = FindGeosClass(classText);
  return cls == nullptr || cls->text.Empty() ? kNoText : TextClassOf(cls->kind);
}

void ResetDocument() { doc = Decoder{}; }

void StartDocument(DocumentWriter& writer) {
  const ClassName cls = ReadClassName();
  doc.textClass = ClassOfText(cls.name);
  if (doc.textClass == kNoText) Fatal("no text file");
  const GeosClass& row = *FindGeosClass(cls.name);
  if (!row.text.Holds(cls.version)) Fatal("unsupported text version");
  doc.version = static_cast<uint8_t>(cls.version);
  doc.names = doc.textClass == kTextAlbum && doc.version == albumnames::kVersion ? ReadAlbumNames()
                                                                                 : AlbumNames{};
  doc.scrapsSeen = 0;
  doc.writer = &writer;
  writer.Begin({.textClass = doc.textClass,
                .displayName = row.title,
                .version = doc.version,
                .geosName = ReadGeosFileName()});
  doc.version /= 10;
  doc.lastChain = kLastTextChain[doc.textClass];
  if (HasHeaderFooter()) doc.lastChain += kHeaderFooterChains;
  doc.headerFooterDone = false;
}

uint8_t LastChain() { return doc.lastChain; }

void ConvertChain(uint8_t n) {
  if (n > doc.lastChain || ChainSize(n) < 0 || n == doc.names.chain) return;
  if (doc.headerFooterDone && PageSection(n) != Section::kPage) return;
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

void ConvertDocument() {
  // Chains run 0 to 126; a last chain beyond 127 means there is nothing to convert.
  if (doc.lastChain > 127) return;
  if (HasHeaderFooter() && Out().WantsHeaderFooterFirst()) {
    // Converted ahead of the pages, and the pages start from the font and
    // language the document starts with, as they do when these come last.
    const int language = CurrentLanguage();
    ConvertChain(kHeaderChain);
    ConvertChain(kFooterChain);
    InitCurrentFont();
    SetLanguage(language);
    doc.headerFooterDone = true;
  }
  for (int n = 0; n <= doc.lastChain; ++n) ConvertChain(static_cast<uint8_t>(n));
}

void EndDocument() {
  Out().End();
  doc.writer = nullptr;
}

void AbandonDocument() {
  if (doc.writer != nullptr) doc.writer->Abandon();
  doc.writer = nullptr;
}

void DiscardDocument() {
  if (doc.writer != nullptr) doc.writer->Discard();
  doc.writer = nullptr;
}

}  // namespace geos
