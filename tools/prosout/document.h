// The decoder of GEOS text files: recognises geoWrite documents, text
// scraps, text albums and Notes by their class, picks the chains that hold
// text and walks them byte by byte, handing sections, characters, rulers,
// font changes, pictures and page ends to a document writer. Reads the
// converted file it is handed only through the reader; writes only through
// the writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cvt/album_names.h"
#include "tools/prosout/current_font.h"
#include "tools/prosout/document_writer.h"

namespace geos {

class ConvertedFile;

// The class a class text (without its version tail) names, as the table of
// GEOS classes (cvt/geos_class.h) has it.
TextClass ClassOfText(std::string_view classText);

// A ruler as geoWrite stores it: 26 bytes, words low byte first.
namespace ruler {
inline constexpr int kLeftMargin = 0;
inline constexpr int kRightMargin = 2;
inline constexpr int kTabs = 4;  // eight words: bits 0-14 position, bit 15 decimal tab
inline constexpr int kParagraphIndent = 20;
inline constexpr int kJustification = 22;  // bits 0-1 alignment, 2-3 spacing code
inline constexpr int kColour = 23;
inline constexpr int kReserved = 24;
inline constexpr int kSize = 26;
inline constexpr int kPageRulerSize = 20;  // version-1 pages: margins and tabs only
inline constexpr uint16_t kDecimalTab = 0x8000;
}  // namespace ruler

// Bytes with a meaning of their own in page text.
namespace escape {
inline constexpr uint8_t kEndOfPage0 = 0;  // only as the last byte of a page
inline constexpr uint8_t kEndOfPage1 = 1;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kPageBreak = 12;  // geoWrite ends every page but the last with it
inline constexpr uint8_t kParagraphEnd = 13;
inline constexpr uint8_t kGraphic = 16;     // width in cards, height word, chain
inline constexpr uint8_t kRuler = 17;       // a whole ruler; version 2 only
inline constexpr uint8_t kNewCardSet = 23;  // font word, style byte
inline constexpr int kGraphicSize = 4;
inline constexpr int kNewCardSetSize = 3;
}  // namespace escape

// The decoding of one document: reads the converted file it is given through
// the reader (its own chain buffer and cursor), feeds the writer it is
// started with, and keeps the current font of the text.
class DocumentDecoder {
 public:
  // keepLanguage: the language of the command line holds for the whole
  // text (CurrentFont).
  explicit DocumentDecoder(ConvertedFile& file, bool keepLanguage = false);

  // Reads the class and version, refuses what is no text, then lets the
  // writer create its output. The writer stays in use until EndDocument.
  void StartDocument(DocumentWriter& writer);
  uint8_t LastChain() const { return lastChain_; }
  void ConvertChain(uint8_t n);
  // Every chain from 0 to the last, in the order the writer needs them.
  void ConvertDocument();
  void EndDocument();
  // After a fatal error: the writer of the document leaves its output unfinished.
  void AbandonDocument();
  // After an internal failure: the writer's output is removed.
  void DiscardDocument();

 private:
  DocumentWriter& Out();
  bool HasHeaderFooter() const;
  Section PageSection(uint8_t n) const;
  void ConvertPage(uint8_t n);
  void ConvertScrap(uint8_t n);
  void ConvertNote(uint8_t n);
  void ReadScrapHeader(uint8_t n);
  void DecodeText();
  void DecodePageRuler();
  void DecodeRulerEscape();
  void DecodeGraphicEscape();
  void DecodeNewCardSet();
  void AppendCharacter(uint8_t b);
  void AppendPlainRun();

  ConvertedFile& file_;
  CurrentFont font_;
  TextClass textClass_ = kNoText;
  uint8_t version_ = 0;  // full version until StartDocument ends, then the major one
  uint8_t lastChain_ = 255;
  DocumentWriter* writer_ = nullptr;
  bool headerFooterDone_ = false;  // converted ahead of the pages
  AlbumNames names_;               // a 2.1 text album's names chain, if it has one
  std::size_t scrapsSeen_ = 0;     // scraps of the album converted so far
};

}  // namespace geos
