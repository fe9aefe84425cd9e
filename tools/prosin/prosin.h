// PROSIN: PC text and Markdown as geoWrite 2.1 documents. The command line,
// the run over the texts, the pictures they name and the lines it prints;
// the documents are text_pages.h's and markdown.h's, the pages
// page_layout.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/prosin/document_model.h"

namespace geos::prosin {

// A font file and one of its sizes, as -F and -C name them.
struct FontOption {
  std::string file;
  int size = 0;
};

struct ProsinCommandLine {
  std::vector<std::string> texts;       // as typed
  std::string output;                   // empty: named after each text
  bool overwrite = false;               // /O
  bool latin1 = false;                  // /L
  bool markdown = false;                // /M: Markdown, whatever the name
  bool text = false;                    // /T: plain text, whatever the name
  Ruler ruler;                          // -R:left,right,tab...
  std::optional<std::string> geosName;  // -N:name
  std::optional<FontOption> textFont;   // -F:FONT.CVT,size; BSW 9 without it
  std::optional<FontOption> codeFont;   // -C:FONT.CVT,size: code in Markdown
  std::string header;                   // -A:text, as typed (UTF-8); empty: none
  std::string footer;                   // -B:text
};

// The header and footer of a document: records 61 and 62 (empty: none) and
// their heights in dots for the info block.
struct DocumentEdges {
  std::vector<uint8_t> header;
  std::vector<uint8_t> footer;
  int headerHeight = 0;
  int footerHeight = 0;
};

// The measures of the size a font option names; a file that does not open,
// is no font or lacks the size ends the run with its message.
FontMetrics LoadFontOption(const FontOption& option);

// The converted file of a geoWrite 2.1 document of the page records given
// (at most 61) and the picture records (64 onwards, at most 63): its
// directory entry, its info block (date from modified, seconds since 1970;
// description the info text; the heights of header and footer) and its
// records, header and footer in 61 and 62.
std::vector<uint8_t> GeoWriteFile(const std::vector<std::vector<uint8_t>>& pages,
                                  const std::string& geosName, int64_t modified,
                                  const std::string& description, const DocumentEdges& edges = {},
                                  const std::vector<std::vector<uint8_t>>& pictures = {});

// Whether a text is read as Markdown: /M, or a name ending in .MD or
// .MARKDOWN (any case) without /T.
bool IsMarkdown(const ProsinCommandLine& cl, const std::string& name);

ProsinCommandLine ReadProsinCommandLine(const std::vector<std::string>& args);
void RunProsin(const std::vector<std::string>& args);

}  // namespace geos::prosin
