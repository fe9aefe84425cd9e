#include "tools/imgview/viewer.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

#include "disk/image.h"
#include "frame/hexdump.h"
#include "frame/run.h"
#include "host/terminal.h"

namespace geos {
namespace {

// Numbers are read one by one from the typed lines, as a person may give the
// track and the sector on one line or on two.
class NumberReader {
 public:
  enum class Result { kNumber, kNotANumber, kOutOfRange, kEnd };

  Result Read(int16_t& value) {
    for (;;) {
      while (pos_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[pos_]))) ++pos_;
      if (pos_ < line_.size()) break;
      std::optional<std::string> next = ReadLine();
      if (!next) return Result::kEnd;
      line_ = *next;
      pos_ = 0;
    }
    bool negative = false;
    if (line_[pos_] == '-' || line_[pos_] == '+') negative = line_[pos_++] == '-';
    std::size_t digits = 0;
    int32_t magnitude = 0;
    bool tooLarge = false;
    while (pos_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[pos_]))) {
      magnitude = magnitude * 10 + (line_[pos_++] - '0');
      if (magnitude > 32768) {
        tooLarge = true;
        magnitude = 32768;
      }
      ++digits;
    }
    if (digits == 0) return Result::kNotANumber;
    int32_t v = negative ? -magnitude : magnitude;
    if (tooLarge || v > INT16_MAX) return Result::kOutOfRange;
    value = static_cast<int16_t>(v);
    return Result::kNumber;
  }

  void DropLine() {
    line_.clear();
    pos_ = 0;
  }

 private:
  std::string line_;
  std::size_t pos_ = 0;
};

// An answer that is not a number is an error of that answer only.
void ReportBadAnswer(NumberReader& reader, NumberReader::Result result) {
  reader.DropLine();
  ReportError(result == NumberReader::Result::kOutOfRange ? "number out of range"
                                                         : "number expected");
  PrintError();
}

}  // namespace

std::string ViewerHeaderLine(const std::string& imageName) {
  std::string line = imageName + " [" + std::string(CurrentDiskFormat().drive) + " mode]";
  if (IsReadOnly()) line += " RO";
  return line;
}

void RunViewerDialogue() {
  // The first link followed is the one to the header block.
  std::array<uint8_t, kBlockSize> block{};
  block[0] = CurrentDiskFormat().header.track;
  block[1] = CurrentDiskFormat().header.sector;
  NumberReader reader;
  for (;;) {
    PromptText(" TR SK :");
    int16_t track = 0, sector = 0;
    NumberReader::Result result = reader.Read(track);
    if (result == NumberReader::Result::kEnd) break;
    if (result != NumberReader::Result::kNumber) {
      ReportBadAnswer(reader, result);
      continue;
    }
    if (track < 0) break;
    if (track == 0) {
      reader.DropLine();
      track = block[0];
      sector = block[1];
    } else {
      result = reader.Read(sector);
      if (result == NumberReader::Result::kEnd) break;
      reader.DropLine();
      if (result != NumberReader::Result::kNumber) {
        ReportBadAnswer(reader, result);
        continue;
      }
    }
    // Only the low 8 bits of what was typed name the track and the sector.
    ReadBlock(static_cast<uint8_t>(track & 0xFF), static_cast<uint8_t>(sector & 0xFF), block);
    if (ErrorRaised()) {
      PrintError();
    } else {
      HexDump(block, 0);
    }
  }
}

}  // namespace geos
