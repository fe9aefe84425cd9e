// What the HTML and RTF writers share: the output file, written as it goes
// with a capture for blocks written before their place (header, footer),
// code page 437 host text as Unicode, and page pixels as points and twips.
// The markup of each form is its writer's business.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/files.h"
#include "tools/prosout/document_writer.h"

namespace geos {

// A geoWrite page is 80 cards, 640 pixels, across 8 inches.
inline constexpr int kPagePixels = 640;
inline constexpr double kPointsPerPixel = 8.0 * 72 / kPagePixels;
inline constexpr int kTwipsPerPixel = 8 * 1440 / kPagePixels;

// The Unicode character of a code page 437 byte; 0 for the control codes
// that text cannot hold (NUL, bell, backspace, tab, line feed, return, escape).
char32_t Cp437CodePoint(uint8_t byte);
void AppendUtf8(std::string& out, char32_t c);

// Margins as a rich writer places them: a right margin left of the left one
// or beyond the page is the full page.
struct Margins {
  int left;   // pixels from the page's left edge
  int right;  // pixels from the page's right edge
  int indent;  // first line, from the left margin
};
Margins MarginsOf(const RulerSettings& ruler);

class RichOutput {
 public:
  // Standard output when the name is empty; "unable to create file" when it fails.
  void Create(const std::string& name);
  void Write(std::string_view bytes);
  // Writes each byte of host text as its entry in a table of 256 texts.
  void WriteMapped(std::string_view hostText, const std::array<std::string, 256>& table);
  // Bytes written between the two go into the string, not the file.
  void BeginCapture(std::string* into) { capture_ = into; }
  void EndCapture() { capture_ = nullptr; }
  void Close();
  void Abandon();  // never fails

 private:
  void Flush();
  std::string& Target();  // where bytes go now
  void Written();         // hands a full buffer to the file
  std::unique_ptr<HostFile> file_;
  bool open_ = false;
  std::string pending_;
  std::string* capture_ = nullptr;
};

}  // namespace geos
