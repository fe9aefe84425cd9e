// The RTF writer: the decoded document for word processors, fonts from a
// font table of every GEOS font with a common font of the same look, rulers
// as paragraph indents, alignment, spacing and tab stops in twips, page ends
// as page breaks, the header and footer chains as the page header and
// footer. Characters beyond ASCII as \uN?, and the document's own braces and
// backslashes escaped, so nothing it holds becomes a control word.
#pragma once

#include <cstdint>
#include <string>

#include "tools/prosout/document_writer.h"
#include "tools/prosout/rich_writer.h"

namespace geos {

class RtfWriter final : public RichWriter {
 public:
  explicit RtfWriter(std::string outputName);
  void Begin(const DocumentInfo& info) override;
  void BeginSection(Section section, uint8_t chain, std::string_view name) override;
  void Ruler(const RulerSettings& ruler) override;
  void Font(const CharStyle& style, std::string_view fontName) override;
  void Picture(const PictureRef& picture) override;
  void PageEnd() override;
  void EndSection() override;
  void End() override;

 private:
  bool headerFooterWritten_ = false;
  bool sectionStarted_ = false;
};

// Host text (code page 437) as RTF text.
void AppendRtfText(std::string& out, std::string_view hostText);
std::string RtfRunControls(const CharStyle& style);
std::string RtfParagraphControls(const RulerSettings& ruler);

}  // namespace geos
