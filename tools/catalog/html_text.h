// Text as it goes into CATALOG's pages: every name and text of a collection
// (GEOS names, classes, descriptions, host paths) is outside input, so it
// goes through the one escaping function here before it stands in a page,
// and every link through the one path encoder. Knows nothing of pages.
#pragma once

#include <string>
#include <string_view>

namespace geos::catalog {

// UTF-8 text as HTML text or attribute value: &, <, >, " and ' escaped;
// bytes that are no UTF-8 become U+FFFD, and control characters other than
// tab and line feed are left out, so that no text can open markup.
std::string EscapeHtml(std::string_view utf8);

// The text with every byte that is no part of a sound UTF-8 sequence
// replaced by U+FFFD (a host file name need not be UTF-8).
std::string SoundUtf8(std::string_view text);

// Host text as the tools compose it (code page 437, host file names marked
// as their own bytes) escaped as EscapeHtml does.
std::string HostTextHtml(std::string_view hostText);

// A relative path inside the catalogue as an href or src value: each byte
// outside A-Z a-z 0-9 and "-._~/" percent-encoded, so that a name can never
// become a scheme, a query or a fragment.
std::string UrlPath(std::string_view path);

}  // namespace geos::catalog
