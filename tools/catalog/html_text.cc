#include "tools/catalog/html_text.h"

#include <cstdint>

#include "frame/charset.h"
#include "frame/text.h"

namespace geos::catalog {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence at text[at], 0 when it is none (a
// stray continuation byte, a cut or overlong sequence, a surrogate).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  std::size_t length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  if (length == 3) {
    const uint32_t cp = (lead & 0x0Fu) << 12 | (byte(at + 1) & 0x3Fu) << 6 | (byte(at + 2) & 0x3Fu);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  }
  if (length == 4) {
    const uint32_t cp = (lead & 0x07u) << 18 | (byte(at + 1) & 0x3Fu) << 12;
    if (cp < 0x10000 || cp > 0x10FFFF) return 0;
  }
  return length;
}

}  // namespace

std::string EscapeHtml(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const char c = utf8[at];
    const std::size_t length = SequenceLength(utf8, at);
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    if (length > 1) {
      out.append(utf8.substr(at, length));
      at += length;
      continue;
    }
    ++at;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (c == '\t' || c == '\n' || static_cast<uint8_t>(c) >= 0x20) {
          if (c != 0x7F) out += c;
        }
    }
  }
  return out;
}

std::string SoundUtf8(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) {
      out += kReplacement;
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

std::string HostTextHtml(std::string_view hostText) {
  std::string utf8;
  AppendInCharset(utf8, hostText, Charset::kUtf8);
  return EscapeHtml(utf8);
}

std::string UrlPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += c;
    } else {
      out += "%" + FormatHex(static_cast<uint8_t>(c), 2);
    }
  }
  return out;
}

}  // namespace geos::catalog
