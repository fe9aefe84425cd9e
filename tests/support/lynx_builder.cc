#include "tests/support/lynx_builder.h"

#include <algorithm>

namespace geos::test {
namespace {

constexpr std::size_t kBlock = 254;

// A loader line as Lynx writers put it before the directory: 10 SYS ...,
// then the end of the program and a carriage return.
Bytes Program() {
  Bytes line = BytesOf("\x9e(2063) USE LYNX");
  line.push_back(0);
  // The link to the next BASIC line counts from the load address 0x0801: 4 bytes for link and line
  // number, then the line with its closing zero. The two load address bytes in front are not
  // counted.
  const std::size_t next = 0x0801 + 4 + line.size();
  Bytes out{0x01, 0x08, static_cast<uint8_t>(next & 0xFF), static_cast<uint8_t>(next >> 8), 10, 0};
  out.insert(out.end(), line.begin(), line.end());
  out.insert(out.end(), {0, 0, 0x0D});
  return out;
}

// Rounds up, and an empty file still takes one block: 254 bytes give 1, 255 give 2.
std::size_t BlocksOf(std::size_t size) { return size == 0 ? 1 : (size + kBlock - 1) / kBlock; }

}  // namespace

LynxBuilder& LynxBuilder::Add(File file) {
  files_.push_back(std::move(file));
  return *this;
}
LynxBuilder& LynxBuilder::WithoutProgram() {
  program_ = false;
  return *this;
}
LynxBuilder& LynxBuilder::BlankAfterNumbers() {
  blank_ = true;
  return *this;
}
LynxBuilder& LynxBuilder::Packed() {
  packed_ = true;
  return *this;
}
LynxBuilder& LynxBuilder::PadLastFile() {
  padLast_ = true;
  return *this;
}
LynxBuilder& LynxBuilder::Field(std::size_t k, int field, std::string text) {
  fields_.emplace_back(k, field, std::move(text));
  return *this;
}
LynxBuilder& LynxBuilder::Count(std::string text) {
  count_ = std::move(text);
  return *this;
}
LynxBuilder& LynxBuilder::DirectoryBlocks(std::string text) {
  dirBlocks_ = std::move(text);
  return *this;
}

Bytes LynxBuilder::Build() const {
  auto number = [&](std::size_t n) { return " " + std::to_string(n) + (blank_ ? " " : ""); };
  // Each file as stored: a relative file's side sectors first.
  std::vector<Bytes> stored;
  for (const File& f : files_) {
    Bytes data = f.data;
    if (f.type == 'R') {
      std::size_t side = (BlocksOf(f.data.size()) + 119) / 120;
      data.insert(data.begin(), side * kBlock, 0xEE);
    }
    stored.push_back(data);
  }
  auto directory = [&](std::size_t dirBlocks) {
    Bytes dir = program_ ? Program() : Bytes{};
    auto field = [&dir](const std::string& text) {
      dir.insert(dir.end(), text.begin(), text.end());
      dir.push_back(0x0D);
    };
    field(dirBlocks_.empty() ? number(dirBlocks) + "  *LYNX BY A TEST*" : dirBlocks_);
    field(count_.empty() ? number(files_.size()) : count_);
    for (std::size_t k = 0; k < files_.size(); ++k) {
      const File& f = files_[k];
      std::string name = f.name;
      name.resize(16, '\xA0');
      std::size_t size = stored[k].size();
      std::size_t used = size == 0 ? 0 : size - (BlocksOf(size) - 1) * kBlock;
      std::vector<std::string> own{name, number(BlocksOf(size)), std::string(1, f.type)};
      if (f.type == 'R') own.push_back(number(static_cast<std::size_t>(f.recordLength)));
      own.push_back(number(used + 1));
      for (const auto& [file, which, text] : fields_) {
        if (file == k && which < static_cast<int>(own.size()))
          own[static_cast<std::size_t>(which)] = text;
      }
      for (const std::string& text : own) field(text);
    }
    return dir;
  };
  // The directory's blocks count itself: grow the number until it fits.
  std::size_t dirBlocks = 1;
  while (directory(dirBlocks).size() > dirBlocks * kBlock) ++dirBlocks;
  Bytes out = directory(dirBlocks);
  out.resize(dirBlocks * kBlock, 0);
  for (std::size_t k = 0; k < stored.size(); ++k) {
    out.insert(out.end(), stored[k].begin(), stored[k].end());
    bool last = k + 1 == stored.size();
    if (!packed_ && (!last || padLast_))
      out.resize(out.size() + (BlocksOf(stored[k].size()) * kBlock - stored[k].size()), 0);
  }
  return out;
}

Bytes Pc64File(std::string_view name, const Bytes& data, uint8_t fill, uint8_t recordSize) {
  Bytes out = BytesOf("C64File");
  out.push_back(0);
  std::string padded(name);
  padded.resize(16, static_cast<char>(fill));
  out.insert(out.end(), padded.begin(), padded.end());
  out.push_back(0);
  out.push_back(recordSize);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace geos::test
