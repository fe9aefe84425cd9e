#include "tools/imgview/viewer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

#include "frame/hexdump.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/terminal.h"

namespace geos {
namespace {

constexpr int kLargestNumber = 255;  // a track or sector is one byte

// Holds a view, not a copy, so the text must outlive the object. The position carries over between
// calls: "18 1" yields 18, then 1, then kNone.
class LineNumbers {
 public:
  explicit LineNumbers(std::string_view line) : line_(line) {}

  enum class Result { kNumber, kNone, kNotANumber };

  // The next number; its magnitude stops growing past kLargestNumber + 1,
  // which is out of range whatever follows.
  Result Next(int& value) {
    while (pos_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[pos_]))) ++pos_;
    if (pos_ == line_.size()) return Result::kNone;
    bool negative = false;
    if (line_[pos_] == '-' || line_[pos_] == '+') negative = line_[pos_++] == '-';
    std::size_t digits = 0;
    int magnitude = 0;
    while (pos_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[pos_]))) {
      // Capping at each digit keeps the int from overflowing on long input: "999" goes 9, 99, 256,
      // and further digits leave it at 256.
      magnitude = std::min(magnitude * 10 + (line_[pos_++] - '0'), kLargestNumber + 1);
      ++digits;
    }
    // Reached for a lone sign as well as for letters; value is then left unchanged.
    if (digits == 0) return Result::kNotANumber;
    value = negative ? -magnitude : magnitude;
    return Result::kNumber;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

TrackSectorAnswer Fault(const char* message) {
  return {.kind = TrackSectorAnswer::Kind::kFault, .fault = message};
}

// The input ended while a prompt waited for an answer: the prompt's line is
// ended, so that what comes next (the shell's prompt) starts on its own.
void EndOfInput() { PromptText("\n"); }

}  // namespace

TrackSectorAnswer ReadTrackSectorAnswer(std::string_view line) {
  LineNumbers numbers(line);
  int track = 0, sector = 0;
  LineNumbers::Result result = numbers.Next(track);
  if (result == LineNumbers::Result::kNone) return {};
  if (result == LineNumbers::Result::kNotANumber) return Fault("number expected");
  // A track of 0 or less settles the answer before the sector is read, so anything after it is
  // ignored. "-0" counts as 0 and follows the link.
  if (track < 0) return {.kind = TrackSectorAnswer::Kind::kEnd};
  if (track == 0) return {.kind = TrackSectorAnswer::Kind::kFollowLink};
  if (track > kLargestNumber) return Fault("number out of range");
  result = numbers.Next(sector);
  if (result == LineNumbers::Result::kNone) return {};
  if (result == LineNumbers::Result::kNotANumber) return Fault("number expected");
  // The range checks on both numbers must precede the casts below, which would otherwise wrap 256
  // to 0.
  if (sector < 0 || sector > kLargestNumber) return Fault("number out of range");
  return {.kind = TrackSectorAnswer::Kind::kBlock,
          .track = static_cast<uint8_t>(track),
          .sector = static_cast<uint8_t>(sector)};
}

std::string ViewerHeaderLine(const DiskImage& image, const std::string& imageName) {
  std::string line = ShownName(imageName) + " [" + std::string(image.Format().drive) + " mode]";
  // A G64 or G71 file is named as such, with the sectors its decoding
  // could not read.
  if (!image.GcrKind().empty()) {
    int bad = image.BadBlocks();
    line += " [" + image.GcrKind() + ", " + FormatDecimal(bad, 0) +
            (bad == 1 ? " bad sector]" : " bad sectors]");
  }
  // A CMD image's partition is named with its number.
  if (!image.AreaLabel().empty()) line += " [" + image.AreaLabel() + "]";
  if (image.IsReadOnly()) line += " RO";
  return line;
}

void RunViewerDialogue(const DiskImage& image) {
  // The first link followed is the one to the header block.
  std::array<uint8_t, kBlockSize> block{};
  block[0] = image.Format().header.track;
  block[1] = image.Format().header.sector;
  for (;;) {
    AskForLine(" TR SK :");
    std::optional<std::string> line = ReadLine();
    if (!line) return EndOfInput();
    TrackSectorAnswer answer = ReadTrackSectorAnswer(*line);
    if (answer.kind == TrackSectorAnswer::Kind::kAskAgain) continue;
    if (answer.kind == TrackSectorAnswer::Kind::kEnd) break;
    if (answer.kind == TrackSectorAnswer::Kind::kFault) {
      PrintErrorLine(answer.fault);
      continue;
    }
    uint8_t track = answer.track, sector = answer.sector;
    if (answer.kind == TrackSectorAnswer::Kind::kFollowLink) {
      track = block[0];
      sector = block[1];
    }
    if (std::optional<BlockError> error = image.ReadBlock(track, sector, block)) {
      PrintErrorLine(error->Text());
    } else {
      HexDump(block, 0);
    }
  }
}

}  // namespace geos
