/*
 * Builds a listing of 16 bytes a line and sends it out as text, so its character column goes
 * through the conversion that text gets.
 */
#include "frame/hexdump.h"

#include "frame/output.h"
#include "frame/text.h"

namespace geos {
namespace {

constexpr std::size_t kBytesPerLine = 16;
constexpr std::size_t kHexPartWidth = kBytesPerLine * 3 + 2;  // with the ". " mark

// Printable in code page 437: everything but the control codes, 127 and 255.
char Shown(uint8_t b) {
  bool printable = (b >= 32 && b <= 126) || (b >= 128 && b <= 254);
  return printable ? static_cast<char>(b) : '.';
}

}  // namespace

std::string HexDumpText(std::span<const uint8_t> data, uint16_t firstAddress) {
  std::string out;
  std::string hex;
  std::string chars;
  uint16_t address = firstAddress;
  auto flush = [&] {
    // Pads an unfinished line to 50 characters, so that the character column starts at index 59 (7
    // + 50 + 2).
    hex.resize(kHexPartWidth, ' ');
    out += FormatHex(address, 4) + " - " + hex + "  " + chars + "\n";
    hex.clear();
    chars.clear();
    address = static_cast<uint16_t>(address + kBytesPerLine);
  };
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // A full line takes 7 + 50 + 2 + 16 + 1 = 76 characters; the extra one covers an unfinished
  // line.
  out.reserve((data.size() / kBytesPerLine + 1) * 76);
  for (std::size_t i = 0; i < data.size(); ++i) {
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 15];
    hex += ' ';
    if (i % kBytesPerLine == 7) hex += ". ";
    chars += Shown(data[i]);
    if (i % kBytesPerLine == kBytesPerLine - 1) flush();
  }
  // Full lines are already out; empty data gives no line.
  if (data.size() % kBytesPerLine != 0) flush();
  return out;
}

void HexDump(std::span<const uint8_t> data, uint16_t firstAddress) {
  WriteText(HexDumpText(data, firstAddress));
}

}  // namespace geos
