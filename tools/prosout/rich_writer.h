// What the HTML and RTF writers share: the output file, written as it goes
// with a capture for blocks written before their place (header, footer),
// code page 437 host text as Unicode, page pixels as points and twips, and
// the base of both writers, which opens and closes paragraphs and runs of
// one style with the words its form gives. What those words are, and the
// sections, rulers, fonts and pictures, are each writer's business.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/files.h"
#include "tools/prosout/document_writer.h"

namespace geos {

// A geoWrite page is 80 cards, 640 pixels, across 8 inches.
inline constexpr int kPagePixels = 640;
inline constexpr double kPointsPerPixel = 8.0 * 72 / kPagePixels;
inline constexpr int kTwipsPerPixel = 8 * 1440 / kPagePixels;

void AppendUtf8(std::string& out, char32_t c);

// Margins as a rich writer places them: a right margin left of the left one
// or beyond the page is the full page.
struct Margins {
  int left;    // pixels from the page's left edge
  int right;   // pixels from the page's right edge
  int indent;  // first line, from the left margin; below 0 a hanging indent
};
Margins MarginsOf(const RulerSettings& ruler);

class RichOutput {
 public:
  // Standard output when the name is empty; "unable to create file" when it
  // fails or when the name is that of a converted file. The file appears
  // under its name when it is closed, whole.
  void Create(const std::string& name);
  void Write(std::string_view bytes);
  // Writes each byte of host text as its entry in a table of 256 texts.
  void WriteMapped(std::string_view hostText, const std::array<std::string, 256>& table);
  // Bytes written between the two go into the string, not the file.
  void BeginCapture(std::string* into) { capture_ = into; }
  void EndCapture() { capture_ = nullptr; }
  // Bytes written from Hold on stay in memory until Release puts `front`
  // before them (a head that depends on what follows).
  void Hold() { holding_ = true; }
  void Release(std::string_view front);
  void Close();
  void Abandon();  // never fails: put in place as far as written, or removed
  void Discard();  // removed

 private:
  void Send(std::string_view bytes);  // to the file or standard output
  void Flush();                       // the held buffers and the pending bytes
  std::string& Target();              // where bytes go now
  void Written();                     // hands a full buffer to the file
  std::unique_ptr<OutputFile> file_;
  bool open_ = false;
  std::string pending_;
  std::vector<std::string> held_;  // full buffers written while holding
  std::string* capture_ = nullptr;
  bool holding_ = false;
  // Which bytes of the last table WriteMapped used stand for themselves.
  const std::array<std::string, 256>* selfTable_ = nullptr;
  std::array<bool, 256> self_{};
};

// Keys of the fields a run's and a paragraph's style are made of, for the
// writers to make each style's opening once: documents repeat a few styles
// thousands of times.
uint32_t RunStyleKey(const CharStyle& style);
std::string RulerKey(const RulerSettings& ruler);

// A form's words for the pieces of every paragraph.
struct RichMarkup {
  const std::array<std::string, 256>& texts;  // each host byte, escaped
  std::string_view tab;
  std::string_view runEnd;
  std::string_view paragraphEnd;
  std::string_view emptyLine;  // what an empty paragraph holds, to keep its height
};

class RichWriter : public DocumentWriter {
 public:
  // Pages repeat the header and footer: they are captured first.
  bool WantsHeaderFooterFirst() const override { return true; }
  bool WantsPictureBytes() const override { return true; }
  void ScrapLength(int32_t, int32_t) override {}
  void Text(std::string_view hostText) override;
  // Each byte is mapped on its own already.
  void Characters(std::string_view run) override { Text(run); }
  void Tab() override;
  void ParagraphEnd() override;
  void Abandon() override { out_.Abandon(); }
  void Discard() override { out_.Discard(); }

 protected:
  RichWriter(std::string outputName, const RichMarkup& markup)
      : outputName_(std::move(outputName)), markup_(markup) {}
  // A header or footer section goes into header_ or footer_: true for those.
  bool BeginCaptureOf(Section section);
  bool EndCaptureOf(Section section);
  // Written when the next paragraph or run opens.
  void SetParagraphOpening(std::string opening) { paragraphOpening_ = std::move(opening); }
  void SetRunOpening(std::string opening);  // empty: text outside any run
  // The opening of a paragraph of this ruler, or of a run of this style, as
  // the form makes it (make()), made once and kept: a style seen before
  // costs a look-up, not its markup again.
  template <typename Make>
  void SetRulerOpening(const RulerSettings& ruler, Make make) {
    auto [at, added] = paragraphOpenings_.try_emplace(RulerKey(ruler));
    if (added) at->second = make();
    SetParagraphOpening(at->second);
  }
  template <typename Make>
  void SetStyleOpening(const CharStyle& style, Make make) {
    auto [at, added] = runOpenings_.try_emplace(RunStyleKey(style));
    if (added) at->second = make();
    SetRunOpening(at->second);
  }
  // Written once, before the next paragraph opens (a page break).
  void BeforeNextParagraph(std::string_view s) { beforeParagraph_ = s; }
  void OpenParagraph();
  void OpenRun();
  void CloseRun();
  void CloseParagraph();

  std::string outputName_;
  RichOutput out_;
  Section section_ = Section::kPage;
  std::string header_;
  std::string footer_;

 private:
  const RichMarkup& markup_;
  std::string paragraphOpening_;
  std::string runOpening_;
  std::string_view beforeParagraph_;
  bool inParagraph_ = false;
  bool inRun_ = false;
  // The openings made so far, by the style's fields.
  std::unordered_map<uint32_t, std::string> runOpenings_;
  std::unordered_map<std::string, std::string> paragraphOpenings_;
};

}  // namespace geos
