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

using RulerBytes = std::array<uint8_t, ruler::kSize>;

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

}  // namespace

DocumentWriter& DocumentDecoder::Out() {
  if (writer_ == nullptr) RaiseInternal(kFileNotOpen, kUnitTool, 0);
  return *writer_;
}

void DocumentDecoder::DecodePageRuler() {
  RulerBytes r{};
  if (file_.ReadChainBytes(std::span(r).first(ruler::kPageRulerSize)) < ruler::kPageRulerSize) {
    Fatal("no write image header");
  }
  Out().Ruler(RulerOf(r, false));
}

void DocumentDecoder::DecodeRulerEscape() {
  RulerBytes r{};
  if (file_.ReadChainBytes(r) < r.size()) Fatal("bad ruler escape");
  Out().Ruler(RulerOf(r, true));
}

void DocumentDecoder::DecodeGraphicEscape() {
  std::array<uint8_t, escape::kGraphicSize> p{};
  if (file_.ReadChainBytes(p) < p.size()) Fatal("bad graphic escape");
  PictureRef picture{.widthCards = p[0], .height = ReadWord(p, 1), .chain = p[3]};
  std::vector<uint8_t> bytes;
  if (Out().WantsPictureBytes() && picture.chain < cvt::kChains &&
      file_.ChainSize(picture.chain) >= 0) {
    bytes = file_.CopyChain(picture.chain);
    picture.present = true;
    picture.bytes = bytes;
  }
  Out().Picture(picture);
}

void DocumentDecoder::DecodeNewCardSet() {
  std::array<uint8_t, escape::kNewCardSetSize> p{};
  if (file_.ReadChainBytes(p) < p.size()) Fatal("bad NEWCARDSET");
  const uint16_t fontWord = ReadWord(p, 0);
  // The font word: id in bits 6-15, point size in bits 0-5.
  font_.SelectFont(fontWord >> 6);
  constexpr uint8_t kVersionTwoStyles = style::kSuperscript | style::kSubscript;
  const uint8_t known = version_ >= 2 ? 0xFF : static_cast<uint8_t>(~kVersionTwoStyles);
  Out().Font({.fontId = static_cast<uint16_t>(fontWord >> 6),
              .pointSize = static_cast<uint8_t>(fontWord & 0x3F),
              .styleBits = static_cast<uint8_t>(p[2] & known & 0xFE)},
             font_.CurrentFontName());
}

void DocumentDecoder::AppendCharacter(uint8_t b) { Out().Text(GeosCharToTextView(b)); }

// Bytes 32 to 126 are one character each, and every escape lies below them.
constexpr uint8_t kFirstPlain = 32;
constexpr uint8_t kLastPlain = 126;

// The plain byte at the cursor and the plain ones after it, handed on as one run.
void DocumentDecoder::AppendPlainRun() {
  static_assert(kFirstPlain == 32 && kLastPlain == 126, "the plain bytes are printable ASCII");
  const std::span<const uint8_t> rest = file_.UnreadChain();
  const std::size_t length =
      PrintableEnd(reinterpret_cast<const char*>(rest.data()), 1, rest.size());
  const std::span<const uint8_t> bytes = file_.TakeChainBytes(length);
  std::string_view run(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (CurrentLanguage() == kEnglish) {
    Out().Characters(run);  // the English table keeps these as they are
    return;
  }
  std::string mapped;
  mapped.reserve(run.size());
  for (char c : run) mapped += GeosCharToTextView(static_cast<uint8_t>(c));
  Out().Characters(mapped);
}

void DocumentDecoder::DecodeText() {
  bool pageEnded = false;  // by a page break, which an end-of-page byte may follow
  while (!file_.AtChainEnd()) {
    const uint8_t b = file_.UnreadChain()[0];
    const bool afterBreak = std::exchange(pageEnded, false);
    if (b >= kFirstPlain && b <= kLastPlain) {
      AppendPlainRun();
      continue;
    }
    file_.ReadChainByte();
    switch (b) {
      case escape::kEndOfPage0:
      case escape::kEndOfPage1:
        // Only the last byte of the page ends it; elsewhere it is a character.
        if (!file_.AtChainEnd()) {
          AppendCharacter(b);
        } else if (!afterBreak) {
          Out().PageEnd();
        }
        break;
      case escape::kPageBreak:
        // Pages of geoWrite documents only; in a scrap it stays a character.
        if (textClass_ == kWriteImage) {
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
        if (version_ >= 2) {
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

// Version 2 keeps the header in chain 61 and the footer in chain 62.
constexpr uint8_t kHeaderChain = 61;
constexpr uint8_t kFooterChain = 62;

bool DocumentDecoder::HasHeaderFooter() const { return textClass_ == kWriteImage && version_ == 2; }

Section DocumentDecoder::PageSection(uint8_t n) const {
  if (HasHeaderFooter() && n == kHeaderChain) return Section::kHeader;
  if (HasHeaderFooter() && n == kFooterChain) return Section::kFooter;
  return Section::kPage;
}

void DocumentDecoder::ConvertPage(uint8_t n) {
  Out().BeginSection(PageSection(n), n, {});
  if (version_ < 2) DecodePageRuler();
  DecodeText();
  Out().EndSection();
}

void DocumentDecoder::ReadScrapHeader(uint8_t n) {
  std::array<uint8_t, 2> header{};
  if (file_.ReadChainBytes(header) < header.size()) Fatal("no scrap header");
  // Counted without a 16-bit wrap: a length word of $FFFE or $FFFF declares
  // more text than any chain holds, not an empty scrap.
  const int32_t expected = int32_t{ReadWord(header, 0)} + 2;
  Out().ScrapLength(file_.ChainSize(n), expected);
  // Bytes after the declared text are not read; the limit never grows past the chain.
  file_.SetChainLimit(expected);
}

void DocumentDecoder::ConvertScrap(uint8_t n) {
  std::string name;
  if (textClass_ == kTextAlbum) {
    std::optional<std::string> albumName = names_.NameOf(scrapsSeen_++);
    if (albumName) name = GeosStringToText(*albumName);
  }
  Out().BeginSection(Section::kScrap, n, name);
  ReadScrapHeader(n);
  DecodeText();
  Out().EndSection();
}

void DocumentDecoder::ConvertNote(uint8_t n) {
  Out().BeginSection(Section::kNote, n, {});
  // Notes are plain characters: 13 ends a line, 0 ends the note.
  while (std::optional<uint8_t> b = file_.ReadChainByte()) {
    if (*b == 0) break;
    if (*b == escape::kParagraphEnd) {
      Out().ParagraphEnd();
    } else {
      Out().Text(GeosCharToTextView(*b));
    }
  }
  Out().EndSection();
}

TextClass ClassOfText(std::string_view classText) {
  const GeosClass* cls = FindGeosClass(classText);
  return cls == nullptr || cls->text.Empty() ? kNoText : TextClassOf(cls->kind);
}

DocumentDecoder::DocumentDecoder(ConvertedFile& file, bool keepLanguage)
    : file_(file), font_(keepLanguage) {}

void DocumentDecoder::StartDocument(DocumentWriter& writer) {
  const ClassName cls = file_.ReadClassName();
  textClass_ = ClassOfText(cls.name);
  if (textClass_ == kNoText) Fatal("no text file");
  const GeosClass& row = *FindGeosClass(cls.name);
  if (!row.text.Holds(cls.version)) Fatal("unsupported text version");
  version_ = static_cast<uint8_t>(cls.version);
  names_ = textClass_ == kTextAlbum && version_ == albumnames::kVersion ? ReadAlbumNames(file_)
                                                                        : AlbumNames{};
  scrapsSeen_ = 0;
  writer_ = &writer;
  writer.Begin({.textClass = textClass_,
                .displayName = row.title,
                .version = version_,
                .geosName = file_.ReadGeosFileName()});
  version_ /= 10;
  lastChain_ = kLastTextChain[textClass_];
  if (HasHeaderFooter()) lastChain_ += kHeaderFooterChains;
  headerFooterDone_ = false;
}

void DocumentDecoder::ConvertChain(uint8_t n) {
  if (n > lastChain_ || file_.ChainSize(n) < 0 || n == names_.chain) return;
  if (headerFooterDone_ && PageSection(n) != Section::kPage) return;
  file_.LoadChain(n);
  switch (textClass_) {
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
      RaiseInternal(kUnknownFault, kUnitTool, textClass_);
  }
}

void DocumentDecoder::ConvertDocument() {
  // Chains run 0 to 126; a last chain beyond 127 means there is nothing to convert.
  if (lastChain_ > 127) return;
  if (HasHeaderFooter() && Out().WantsHeaderFooterFirst()) {
    // Converted ahead of the pages, and the pages start from the font and
    // language the document starts with, as they do when these come last.
    const int language = CurrentLanguage();
    ConvertChain(kHeaderChain);
    ConvertChain(kFooterChain);
    font_.InitCurrentFont();
    SetLanguage(language);
    headerFooterDone_ = true;
  }
  for (int n = 0; n <= lastChain_; ++n) ConvertChain(static_cast<uint8_t>(n));
}

void DocumentDecoder::EndDocument() {
  Out().End();
  writer_ = nullptr;
}

void DocumentDecoder::AbandonDocument() {
  if (writer_ != nullptr) writer_->Abandon();
  writer_ = nullptr;
}

void DocumentDecoder::DiscardDocument() {
  if (writer_ != nullptr) writer_->Discard();
  writer_ = nullptr;
}

}  // namespace geos
