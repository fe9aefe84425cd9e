// CATALOG's pages: the index of the collection (one entry per volume,
// sorted by path, with the filter box and its index of names), the page of
// each volume (its directory as YANK /L lists it, icons, thumbnails and
// descriptions) and the frame every page shares: HTML5 in UTF-8 with a
// viewport and the one style sheet, for a phone's width and for print.
// Every text from the collection goes through html_text.h. A file's own
// page is conversion.h's, written with the frame from here.
#pragma once

#include <string>
#include <vector>

#include "tools/catalog/collection_model.h"

namespace geos::catalog {

inline constexpr const char* kIndexPage = "index.html";
inline constexpr const char* kStyleSheet = "style.css";
inline constexpr const char* kNamesScript = "names.js";
// Marks a page as CATALOG's, so that a run replaces only a folder that
// holds a catalogue.
inline constexpr const char* kGenerator = "<meta name=\"generator\" content=\"geostools CATALOG\">";

// The start of a page up to its <body>; title as HTML already escaped,
// root the way back to the catalogue's folder ("" or "../").
std::string PageStart(const std::string& titleHtml, const std::string& root);
std::string PageEnd();

// The volume's kind and what it is: "D64, GEOS", "D81, plain", "folder".
std::string KindText(const Volume& volume);

std::string IndexPage(const std::vector<Volume>& volumes, const std::vector<std::size_t>& order);
std::string VolumePage(const Volume& volume);
// For the filter: one string of names a volume, a line each (the order of the
// index): the volume's path and disk name, its files' names and classes.
std::string NamesScript(const std::vector<Volume>& volumes, const std::vector<std::size_t>& order);
std::string StyleSheet();

// The volumes' order in the index: by path, byte by byte.
std::vector<std::size_t> IndexOrder(const std::vector<Volume>& volumes);

// A string as a JavaScript string literal in double quotes, every
// character that could end it or a script element escaped.
std::string JsString(std::string_view utf8);

}  // namespace geos::catalog
