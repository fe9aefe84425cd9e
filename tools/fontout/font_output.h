// Where the font pictures go: standard output (through the frame's checked
// output) or one created file. Every write is checked; a failed one is an
// internal failure. Composing the lines is font_picture.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/files.h"

namespace geos {

class FontOutput {
 public:
  // An empty name means standard output. False when the file cannot be
  // created, or when the name is that of a converted file. The file appears
  // under its name when it is closed.
  bool OpenFontOutput(const std::string& name);
  void WriteFontLine(std::string_view text = {});
  // Hands the lines written so far on, so that a complete block stays in the
  // output whatever ends the run later.
  void FlushFontOutput();
  // Writes what is buffered and closes the file; standard output is flushed.
  void CloseFontOutput();
  // After a failure of the output: the file is removed, whatever it holds.
  void DiscardFontOutput();
  // After a fault of the font: the sizes written before it are kept (closed
  // as above); when there are none, no file is left, for an empty one would
  // pass for the pictures of a font without sizes.
  void CloseFontOutputAfterFault();

 private:
  void WritePending();

  bool open_ = false;
  std::unique_ptr<OutputFile> file_;  // null: standard output
  std::string pending_;
  bool anyLine_ = false;  // a line was written since the output opened
};

}  // namespace geos
