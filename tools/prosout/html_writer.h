// The HTML writer: the decoded document as one UTF-8 page that looks like
// the geoWrite pages, each page a block with its header and footer, fonts
// and styles as CSS, rulers as paragraph margins, alignment and tab size.
// Every character of the document is escaped; none becomes markup.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "tools/prosout/document_writer.h"
#include "tools/prosout/rich_writer.h"

namespace geos {

class HtmlWriter final : public RichWriter {
 public:
  explicit HtmlWriter(std::string outputName);
  void Begin(const DocumentInfo& info) override;
  void BeginSection(Section section, uint8_t chain, std::string_view name) override;
  void Ruler(const RulerSettings& ruler) override;
  void Font(const CharStyle& style, std::string_view fontName) override;
  void Picture(const PictureRef& picture) override;
  void PageEnd() override;
  void EndSection() override;
  void End() override;
  void Abandon() override;

 private:
  std::string ClassOf(char kind, const std::string& css);
  void WriteHead();
  std::string head_;                                      // up to the style sheet's last class
  std::unordered_map<std::string, std::string> classes_;  // CSS to its class name
  bool begun_ = false;
};

// Host text (code page 437) as HTML text: UTF-8 with &, <, >, " and '
// escaped; characters text cannot hold become U+FFFD.
void AppendHtmlText(std::string& out, std::string_view hostText);
// The CSS of a run and of a paragraph.
std::string HtmlRunStyle(const CharStyle& style);
std::string HtmlParagraphStyle(const RulerSettings& ruler);

}  // namespace geos
