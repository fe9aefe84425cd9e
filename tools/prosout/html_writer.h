// The HTML writer: the decoded document as one UTF-8 page that looks like
// the geoWrite pages, each page a block with its header and footer, fonts
// and styles as CSS, rulers as paragraph margins, alignment and tab size.
// Every character of the document is escaped; none becomes markup.
#pragma once

#include <array>
#include <string>

#include "tools/prosout/document_writer.h"
#include "tools/prosout/rich_output.h"

namespace geos {

class HtmlWriter final : public DocumentWriter {
 public:
  explicit HtmlWriter(std::string outputName);
  void Begin(const DocumentInfo& info) override;
  bool WantsHeaderFooterFirst() const override { return true; }
  void BeginSection(Section section, uint8_t chain, std::string_view name) override;
  void ScrapLength(int32_t, int32_t) override {}
  void Ruler(const RulerSettings& ruler) override;
  void Font(const CharStyle& style, std::string_view fontName) override;
  void Text(std::string_view hostText) override;
  void Tab() override;
  void ParagraphEnd() override;
  void Picture(const PictureRef& picture) override;
  void PageEnd() override;
  void EndSection() override;
  void End() override;
  void Abandon() override { out_.Abandon(); }

 private:
  void OpenParagraph();
  void OpenRun();
  void CloseRun();
  void CloseParagraph();
  void ResetSectionStyle();

  std::string outputName_;
  RichOutput out_;
  Section section_ = Section::kPage;
  std::string paragraphStyle_;  // the style attribute of the next paragraph
  std::string runStyle_;        // the style attribute of the next run
  bool inParagraph_ = false;
  bool inRun_ = false;
  std::string header_;
  std::string footer_;
  const std::array<std::string, 256>& texts_;  // each host byte as HTML
};

// Host text (code page 437) as HTML text: UTF-8 with &, <, >, " and '
// escaped; characters text cannot hold become U+FFFD.
void AppendHtmlText(std::string& out, std::string_view hostText);
// The CSS of a run and of a paragraph.
std::string HtmlRunStyle(const CharStyle& style);
std::string HtmlParagraphStyle(const RulerSettings& ruler);

}  // namespace geos
