// What the decoder of GEOS text files hands on, and the interface of the
// writers that turn it into one output form each (laid-out plain text, HTML,
// RTF). The decoder knows the bytes of geoWrite pages; a writer knows only
// these records: sections, paragraphs, runs of styled characters, rulers,
// pictures and page ends.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace geos {

enum TextClass : uint8_t {
  kNoText = 0,
  kWriteImage = 1,
  kTextScrap = 2,
  kTextAlbum = 3,
  kNotes = 4,
};

struct DocumentInfo {
  TextClass textClass = kNoText;
  std::string_view displayName;  // "Write Image", "Text Album", ...
  uint8_t version = 0;           // 10 * major + minor
  std::string geosName;          // the GEOS file name, as host text
};

// A ruler in page pixels (a geoWrite page is 80 cards, 640 pixels, across).
struct RulerSettings {
  uint16_t left = 0;
  uint16_t right = 0;
  uint16_t paragraphIndent = 0;    // where the first line starts, from the page edge
  std::array<uint16_t, 8> tabs{};  // bits 0-14 position from the page edge, bit 15 decimal
  uint8_t justification = 0;       // bits 0-1 alignment, 2-3 spacing code
  uint8_t colour = 0;
  uint16_t reserved = 0;
  bool full = true;  // false: a version-1 page ruler, margins and tabs only
};
inline constexpr uint16_t kRulerDecimalTab = 0x8000;
// The line spacing code, bits 2-3 of the justification: 1 + code / 2 lines.
inline int SpacingCode(const RulerSettings& ruler) { return (ruler.justification >> 2) & 3; }

// The style byte of a NEWCARDSET escape.
namespace style {
inline constexpr uint8_t kUnderline = 0x80;
inline constexpr uint8_t kBold = 0x40;
inline constexpr uint8_t kReverse = 0x20;
inline constexpr uint8_t kItalics = 0x10;
inline constexpr uint8_t kOutline = 0x08;
inline constexpr uint8_t kSuperscript = 0x04;  // version 2 only
inline constexpr uint8_t kSubscript = 0x02;    // version 2 only
}  // namespace style

struct CharStyle {
  uint16_t fontId = 0;
  uint8_t pointSize = 0;
  uint8_t styleBits = 0;  // only the bits the document's version knows
};

struct PictureRef {
  uint8_t widthCards = 0;
  uint16_t height = 0;  // pixels
  uint8_t chain = 0;
  // The chain's bytes, for writers that want them; absent: no such chain.
  bool present = false;
  std::span<const uint8_t> bytes;
};

enum class Section : uint8_t { kPage, kHeader, kFooter, kScrap, kNote };

class DocumentWriter {
 public:
  virtual ~DocumentWriter() = default;
  // Creates the output ("unable to create file NAME" when it cannot).
  virtual void Begin(const DocumentInfo& info) = 0;
  // Pages that repeat the header and footer on every page need them first.
  virtual bool WantsHeaderFooterFirst() const { return false; }
  // Pictures drawn from their chains need the chains' bytes.
  virtual bool WantsPictureBytes() const { return false; }
  // name: a scrap's name from the names chain of its album (host text), or empty.
  virtual void BeginSection(Section section, uint8_t chain, std::string_view name) = 0;
  // A scrap's length word has been read: its declared size against the chain's.
  virtual void ScrapLength(int32_t chainSize, int32_t declaredSize) = 0;
  virtual void Ruler(const RulerSettings& ruler) = 0;
  virtual void Font(const CharStyle& style, std::string_view fontName) = 0;
  virtual void Text(std::string_view hostText) = 0;  // code page 437
  // A run of characters of one byte each, as if each came as Text of its own.
  virtual void Characters(std::string_view run) {
    for (std::size_t i = 0; i < run.size(); ++i) Text(run.substr(i, 1));
  }
  virtual void Tab() = 0;
  virtual void ParagraphEnd() = 0;
  virtual void Picture(const PictureRef& picture) = 0;
  virtual void PageEnd() = 0;
  virtual void EndSection() = 0;
  virtual void End() = 0;
  // After a fatal error: what was written stays, the output is put in place
  // unfinished. Never fails: an output that cannot be written is removed.
  virtual void Abandon() = 0;
  // After a failure of the output or any other internal failure: no output
  // is left, an old file of its name stays as it was.
  virtual void Discard() = 0;
};

}  // namespace geos
