#include "archive/lynx.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "archive/cbm_type.h"
#include "frame/text.h"

namespace geos {
namespace {

constexpr uint8_t kFieldEnd = 0x0D;  // each text field ends with a carriage return
constexpr uint8_t kNameFill = 0xA0;
constexpr std::size_t kLongestField = 64;
// The BASIC program: its load address, then lines linked by their
// addresses in memory, the last link zero.
constexpr uint8_t kLoadAddress[2] = {0x01, 0x08};
constexpr std::size_t kBasicStart = 0x0801;
constexpr std::string_view kSignatureWord = "LYNX";

constexpr uint8_t kRelative = 4;

class Fields {
 public:
  explicit Fields(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::size_t position() const { return at_; }
  void SkipTo(std::size_t at) { at_ = at; }

  // Skips the BASIC program that starts the archive; false when its lines
  // run off the bytes.
  bool SkipProgram() {
    if (bytes_.size() < 2 || bytes_[0] != kLoadAddress[0] || bytes_[1] != kLoadAddress[1])
      return true;
    std::size_t line = 2;
    for (;;) {
      if (line + 2 > bytes_.size()) return false;
      std::size_t link = bytes_[line] | bytes_[line + 1] << 8;
      if (link == 0) break;
      std::size_t next = link < kBasicStart ? 0 : link - kBasicStart + 2;
      if (next <= line) return false;
      line = next;
    }
    at_ = line + 2;
    if (at_ < bytes_.size() && bytes_[at_] == kFieldEnd) ++at_;
    return true;
  }

  // The next field without its carriage return; nothing at the end of the
  // bytes or for a field too long to be one.
  std::optional<std::span<const uint8_t>> Next() {
    std::size_t end = at_;
    while (end < bytes_.size() && bytes_[end] != kFieldEnd) {
      if (end - at_ >= kLongestField) return std::nullopt;
      ++end;
    }
    if (end >= bytes_.size()) return std::nullopt;
    auto field = bytes_.subspan(at_, end - at_);
    at_ = end + 1;
    return field;
  }

  // A decimal number with blanks around it; the rest of the field is
  // handed back in rest.
  std::optional<std::size_t> Number(std::span<const uint8_t>* rest = nullptr) {
    auto field = Next();
    if (!field) return std::nullopt;
    return NumberIn(*field, rest);
  }

  static std::optional<std::size_t> NumberIn(std::span<const uint8_t> field,
                                             std::span<const uint8_t>* rest) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    std::size_t value = 0, digits = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9' && digits < 9; ++i, ++digits) {
      value = value * 10 + (field[i] - '0');
    }
    if (digits == 0) return std::nullopt;
    if (rest) {
      *rest = field.subspan(i);
    } else {
      while (i < field.size() && field[i] == ' ') ++i;
      if (i != field.size()) return std::nullopt;
    }
    return value;
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The number of directory blocks from the signature field; nothing when
// the bytes are no Lynx archive.
std::optional<std::size_t> DirectoryBlocks(Fields& fields) {
  if (!fields.SkipProgram()) return std::nullopt;
  std::span<const uint8_t> signature;
  std::optional<std::size_t> blocks = fields.Number(&signature);
  if (!blocks) return std::nullopt;
  std::string text(signature.begin(), signature.end());
  if (AsciiUpper(text).find(kSignatureWord) == std::string::npos) return std::nullopt;
  return blocks;
}

std::string DirectoryFault(const std::string& what) {
  return "damaged Lynx directory [" + what + "]";
}
std::string EntryFault(const std::string& what) { return "damaged Lynx entry [" + what + "]"; }

// Reads one entry's fields; false when they are broken.
bool ReadEntryFields(Fields& fields, LynxEntry& entry, std::size_t& blocks,
                     std::size_t& lastField) {
  auto name = fields.Next();
  if (!name) return false;
  entry.name.fill(kNameFill);
  std::copy_n(name->begin(), std::min(name->size(), lynx::kNameLength), entry.name.begin());
  std::optional<std::size_t> count = fields.Number();
  auto type = fields.Next();
  if (!count || !type || type->size() != 1) return false;
  blocks = *count;
  std::optional<uint8_t> cbmType = CbmTypeOfLetter(static_cast<char>((*type)[0]));
  if (!cbmType) {
    entry.fault = EntryFault("type");
    entry.cbmType = 0xFF;
  } else {
    entry.cbmType = *cbmType;
  }
  if (entry.cbmType == kRelative && !fields.Number()) return false;  // the record length
  std::optional<std::size_t> last = fields.Number();
  if (!last) return false;
  lastField = *last;
  return true;
}

}  // namespace

bool IsLynx(std::span<const uint8_t> bytes) {
  Fields fields(bytes);
  return DirectoryBlocks(fields).has_value();
}

LynxDirectory ReadLynx(std::span<const uint8_t> bytes) {
  LynxDirectory dir;
  Fields fields(bytes);
  std::optional<std::size_t> dirBlocks = DirectoryBlocks(fields);
  if (!dirBlocks) {
    dir.fault = DirectoryFault("signature");
    return dir;
  }
  std::optional<std::size_t> count = fields.Number();
  if (!count) {
    dir.fault = DirectoryFault("count");
    return dir;
  }
  struct Span {
    std::size_t blocks, used;  // whole blocks, data bytes in the last one
  };
  std::vector<Span> spans;
  for (std::size_t k = 0; k < *count; ++k) {
    LynxEntry entry;
    std::size_t blocks = 0, lastField = 0;
    if (!ReadEntryFields(fields, entry, blocks, lastField)) {
      dir.fault = DirectoryFault("entry " + std::to_string(k + 1));
      break;
    }
    // The last-block field is the number of bytes used in it plus one.
    std::size_t used = lastField - 1;
    if (entry.fault.empty() && blocks == 0) entry.fault = EntryFault("size");
    if (entry.fault.empty() && (lastField < 2 || lastField > lynx::kBlock + 1))
      entry.fault = EntryFault("last block");
    spans.push_back({blocks, entry.fault.empty() ? used : 0});
    entry.size = blocks == 0 ? 0 : (blocks - 1) * lynx::kBlock + used;
    if (entry.fault.empty() && entry.cbmType == kRelative) {
      std::size_t side = (blocks + lynx::kRecordsPerSideSector) / (lynx::kRecordsPerSideSector + 1);
      if (blocks <= side) {
        entry.fault = EntryFault("size");
      } else {
        entry.offset = side * lynx::kBlock;  // added to the file's start below
        entry.size -= side * lynx::kBlock;
      }
    }
    dir.entries.push_back(std::move(entry));
  }
  std::size_t dataStart = *dirBlocks * lynx::kBlock;
  if (fields.position() > dataStart || dataStart > bytes.size()) {
    dir.entries.clear();
    dir.fault = DirectoryFault("blocks");
    return dir;
  }
  // Where the files would end if each took whole blocks but the last, and
  // where they end when packed one after the other.
  std::size_t aligned = dataStart, packed = dataStart;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    packed += spans[k].blocks == 0 ? 0 : (spans[k].blocks - 1) * lynx::kBlock + spans[k].used;
    aligned +=
        k + 1 < spans.size()
            ? spans[k].blocks * lynx::kBlock
            : (spans[k].blocks == 0 ? 0 : (spans[k].blocks - 1) * lynx::kBlock + spans[k].used);
  }
  if (spans.size() > 1 && dir.fault.empty() && packed != aligned && bytes.size() == packed) {
    dir.entries.clear();
    dir.fault = "Lynx archive not aligned [blocks]";
    return dir;
  }
  std::size_t start = dataStart;
  for (std::size_t k = 0; k < dir.entries.size(); ++k) {
    LynxEntry& entry = dir.entries[k];
    std::size_t whole =
        spans[k].blocks == 0 ? 0 : (spans[k].blocks - 1) * lynx::kBlock + spans[k].used;
    if (entry.fault.empty() && (start > bytes.size() || whole > bytes.size() - start)) {
      entry.fault = "damaged Lynx entry [past the end]";
    }
    entry.offset += start;
    start += spans[k].blocks * lynx::kBlock;
  }
  return dir;
}

}  // namespace geos
