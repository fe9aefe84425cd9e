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

struct FontOutput {
  bool open = false;
  std::unique_ptr<OutputFile> file;  // null: standard output
  std::string pending;
  bool anyLine = false;  // a line was written since the output opened
};

FontOutput output;

void WritePending() {
  if (!output.file || output.pending.empty()) return;
  std::string text;
  AppendInCharset(text, output.pending, TextFileCharset());
  output.file->File().Write(text);
  output.pending.clear();
}

}  // namespace

bool OpenFontOutput(const std::string& name) {
  output = FontOutput{};
  if (!name.empty()) {
    output.file = CreateConverterOutput(name);
    if (!output.file) return false;
  }
  output.open = true;
  return true;
}

void WriteFontLine(std::string_view text) {
  output.anyLine = true;
  if (!output.file) {
    WriteLine(text);
    return;
  }
  output.pending.append(text);
  output.pending.push_back('\n');
  if (output.pending.size() >= kFileBuffer) WritePending();
}

void FlushFontOutput() {
  if (output.file) {
    WritePending();
  } else {
    FlushOutput();
  }
}

void DiscardFontOutput() { output = FontOutput{}; }

void CloseFontOutput() {
  if (!output.open) return;
  output.open = false;
  if (!output.file) {
    FlushOutput();
    return;
  }
  try {
    WritePending();
    output.file->Commit();
  } catch (...) {
    DiscardFontOutput();
    throw;
  }
  output.file.reset();
}

void CloseFontOutputAfterFault() {
  if (output.anyLine) {
    CloseFontOutput();
  } else {
    DiscardFontOutput();
  }
}

}  // namespace geos
