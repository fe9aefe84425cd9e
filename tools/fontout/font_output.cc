#include "tools/fontout/font_output.h"

#include <cstdint>
#include <memory>
#include <span>

#include "cvt/reader.h"
#include "frame/charset.h"
#include "frame/output.h"
#include "host/files.h"

namespace geos {
namespace {

// A file gets its lines in pieces of this size; standard output has its own
// buffer in the frame.
constexpr std::size_t kFileBuffer = 1 << 16;

}  // namespace

void FontOutput::WritePending() {
  if (!file_ || pending_.empty()) return;
  std::string text;
  AppendInCharset(text, pending_, TextFileCharset());
  file_->File().Write(text);
  pending_.clear();
}

bool FontOutput::OpenFontOutput(const std::string& name) {
  DiscardFontOutput();
  if (!name.empty()) {
    file_ = CreateConverterOutput(name);
    if (!file_) return false;
  }
  open_ = true;
  return true;
}

void FontOutput::WriteFontLine(std::string_view text) {
  anyLine_ = true;
  if (!file_) {
    WriteLine(text);
    return;
  }
  pending_.append(text);
  pending_.push_back('\n');
  if (pending_.size() >= kFileBuffer) WritePending();
}

void FontOutput::FlushFontOutput() {
  if (file_) {
    WritePending();
  } else {
    FlushOutput();
  }
}

void FontOutput::DiscardFontOutput() {
  open_ = false;
  file_.reset();
  pending_.clear();
  anyLine_ = false;
}

void FontOutput::CloseFontOutput() {
  if (!open_) return;
  open_ = false;
  if (!file_) {
    FlushOutput();
    return;
  }
  try {
    WritePending();
    file_->Commit();
  } catch (...) {
    DiscardFontOutput();
    throw;
  }
  file_.reset();
}

void FontOutput::CloseFontOutputAfterFault() {
  if (anyLine_) {
    CloseFontOutput();
  } else {
    DiscardFontOutput();
  }
}

}  // namespace geos
