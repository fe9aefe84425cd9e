// Plain text as PROSIN's document: each line a paragraph, each tab a tab, a
// form feed a page end; one font (BSW 9) and one ruler for the whole text.
// The pages are laid out by page_layout.h.
#pragma once

#include <string_view>

#include "tools/prosin/document_model.h"
#include "tools/prosin/page_layout.h"

namespace geos::prosin {

// The text in GEOS characters (printable ASCII, tabs, line ends and form
// feeds; everything else already mapped).
Document DocumentOfText(std::string_view text, const Ruler& ruler,
                        const TextStyle& style = TextStyle{});

using PagedText = PagedDocument;
PagedText PagesOfText(std::string_view text, const Ruler& ruler);

}  // namespace geos::prosin
