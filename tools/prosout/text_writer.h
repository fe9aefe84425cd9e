// The plain-text writer: the decoded document laid out like the page through
// text_layout, with the "###" markup lines of fonts, rulers, pictures and
// pages (most of them only in verbose mode).
#pragma once

#include <cstdint>
#include <string>

#include "tools/prosout/document_writer.h"
#include "tools/prosout/text_layout.h"

namespace geos {

// Page pixels to text columns: 480 pixels are 78 columns.
uint16_t PixelToColumn(uint16_t pixels);

class PlainTextWriter final : public DocumentWriter {
 public:
  PlainTextWriter(std::string outputName, bool verbose)
      : outputName_(std::move(outputName)), verbose_(verbose) {}
  void Begin(const DocumentInfo& info) override;
  void BeginSection(Section section, uint8_t chain, std::string_view name) override;
  void ScrapLength(int32_t chainSize, int32_t declaredSize) override;
  void Ruler(const RulerSettings& ruler) override;
  void Font(const CharStyle& style, std::string_view fontName) override;
  void Text(std::string_view hostText) override;
  void Characters(std::string_view run) override;
  void Tab() override;
  void ParagraphEnd() override;
  void Picture(const PictureRef& picture) override;
  void PageEnd() override;
  void EndSection() override;
  void End() override;
  void Abandon() override;
  void Discard() override;

  const TextLayout& Layout() const { return layout_; }  // as it stands, for tests

 private:
  TextLayout layout_;
  std::string outputName_;
  bool verbose_;
  DocumentInfo info_;
  Section section_ = Section::kPage;
};

}  // namespace geos
