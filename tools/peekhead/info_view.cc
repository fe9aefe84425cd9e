#include "tools/peekhead/info_view.h"

#include <span>

#include "frame/text.h"

namespace geos {
namespace {

// Code page 437 block characters for a pair of icon rows.
constexpr char kFullBlock = static_cast<char>(0xDB);
constexpr char kUpperHalf = static_cast<char>(0xDF);
constexpr char kLowerHalf = static_cast<char>(0xDC);
constexpr int kIconLines = 11;  // 21 rows drawn two at a time; the 22nd row is blank

// Keeps a reference to the info block, which must outlive the report.
class Report {
 public:
  explicit Report(const InfoBlock& info) : info_(info) {}

  // Ends the current line and starts the next, with its icon part while the
  // icon lasts.
  void NewLine() {
    // The line end comes first, so the report opens with an empty line and Finish has to supply
    // the closing one.
    out_ += "\n";
    if (counter_ < kIconLines) {
      out_ += IconLine(counter_);
      out_ += "  ";
    }
    ++counter_;
  }
  void Text(const std::string& text) { out_ += text; }
  std::string Finish() { return out_ + "\n"; }

 private:
  uint8_t IconByte(int row, int i) const {
    if (row >= info::kIconRows) return 0;
    return info_[info::kIcon + row * info::kIconRowBytes + i];
  }

  std::string IconLine(int p) const {
    std::string line;
    for (int i = 0; i < info::kIconRowBytes; ++i) {
      uint8_t upper = IconByte(2 * p, i);
      uint8_t lower = IconByte(2 * p + 1, i);
      // Bit 7 is the leftmost pixel; each byte gives eight characters, a line of three bytes 24.
      for (int bit = 7; bit >= 0; --bit) {
        bool u = (upper >> bit) & 1, l = (lower >> bit) & 1;
        line += u && l ? kFullBlock : u ? kUpperHalf : l ? kLowerHalf : ' ';
      }
    }
    return line;
  }

  const InfoBlock& info_;
  std::string out_;
  int counter_ = 0;
};

// The characters of a zero-ended GEOS text field, each through the
// character table.
std::string Field(const InfoBlock& info, int offset, int length) {
  // A field filled to its full length has no zero byte, so the length has to stop the walk too.
  std::string out;
  for (int i = offset; i < offset + length && info[i] != 0; ++i) out += GeosCharToText(info[i]);
  return out;
}

std::string TypeText(const InfoBlock& info) {
  std::string out(kCbmTypeNames[info[info::kCbmType] & 7]);
  uint8_t type = info[info::kGeosType];
  out += ",";
  out +=
      type < kGeosTypeNames.size() ? std::string(kGeosTypeNames[type]) : "??" + FormatHex(type, 2);
  out += ",";
  uint8_t structure = info[info::kStructure];
  out += structure == 0 ? "SEQ" : structure == 1 ? "VLIR" : "??" + FormatHex(structure, 2);
  return out;
}

// Both ends are included: 135 to 146 are twelve bytes.
std::string HexBytes(const InfoBlock& info, int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += " " + FormatHex(info[i], 2);
  return out;
}

std::string FontSizes(const InfoBlock& info) {
  std::string out;
  for (int i = 0; i < info::kFontSizeCount; ++i) {
    uint16_t word = ReadWord(info, info::kFontSizes + 2 * i);
    // The whole word decides the end of the list, not the size in it; the size is the low six
    // bits, so 0x1241 gives 1.
    if (word == 0) break;
    out += " " + FormatDecimal(word & 0x3F, 0);
  }
  return out;
}

std::string InfoText(const InfoBlock& info) {
  std::string out;
  // A 13 becomes a bare line end that bypasses NewLine, so continued lines carry no indent.
  for (int i = info::kInfoText; i < info::kInfoText + info::kInfoTextLength && info[i] != 0; ++i) {
    out += info[i] == 13 ? std::string("\n") : GeosCharToText(info[i]);
  }
  return out;
}

}  // namespace

std::string InfoReport(const InfoBlock& info, const std::string& geosName,
                       const std::string& argument) {
  const bool font = info[info::kGeosType] == kGeosTypeFont;
  Report r(info);
  r.NewLine();
  r.Text("File: " + geosName + "  <" + ShownName(argument) + ">");
  r.NewLine();
  r.Text("Type: " + TypeText(info));
  r.NewLine();
  r.Text("Program: " + FormatHex(ReadWord(info, info::kLoadAddress), 4) + "-" +
         FormatHex(ReadWord(info, info::kEndAddress), 4) +
         "  Start: " + FormatHex(ReadWord(info, info::kStartAddress), 4));
  r.NewLine();
  r.NewLine();
  r.Text("Class      : " + Field(info, info::kClass, info::kTextFieldLength));
  r.NewLine();
  // Both branches fill exactly two lines, which keeps the lines below at the same place for fonts
  // and other files.
  if (font) {
    uint16_t id = ReadWord(info, info::kFontId);
    r.Text("FontID     : 0x" + FormatHex(id, 4) + "  " + FormatDecimal(id, 0));
  } else {
    r.Text("Disk/Author: " + Field(info, info::kAuthor, info::kTextFieldLength));
  }
  r.NewLine();
  if (font) {
    r.Text("Sizes      :" + FontSizes(info));
  } else {
    r.Text("Generator  : " + Field(info, info::kGenerator, info::kTextFieldLength));
  }
  r.NewLine();
  r.NewLine();
  r.Text("Intern     :" + HexBytes(info, 135, 146));
  r.NewLine();
  // Twelve blanks match the width of the label above, so the two rows of bytes line up.
  r.Text(std::string(12, ' ') + HexBytes(info, 147, 157));
  r.NewLine();
  // This is the twelfth NewLine. The eleven icon lines are used up, so the info text starts in the
  // first column.
  r.NewLine();
  r.Text("Info text: " + InfoText(info));
  return r.Finish();
}

}  // namespace geos
