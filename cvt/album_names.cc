#include "cvt/album_names.h"

#include <algorithm>

#include "cvt/layout.h"
#include "cvt/reader.h"

namespace geos {

std::optional<std::string> AlbumNames::NameOf(std::size_t index) const {
  if (index >= names.size()) return std::nullopt;
  return names[index];
}

std::optional<std::vector<std::string>> ParseAlbumNames(std::span<const uint8_t> chain) {
  if (chain.empty()) return std::nullopt;
  // The count byte is one less than the number of entries: 1 means two entries, so 2 * 17 + 1 = 35
  // bytes.
  const std::size_t entries = std::size_t{chain[0]} + 1;
  if (chain.size() != entries * albumnames::kEntrySize + 1) return std::nullopt;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < entries; ++i) {
    auto entry = chain.subspan(1 + i * albumnames::kEntrySize, albumnames::kNameLength);
    // Without a zero this is entry.end(), which keeps all 16 bytes.
    auto end = std::find(entry.begin(), entry.end(), 0);
    names.emplace_back(entry.begin(), end);
  }
  return names;
}

std::vector<uint8_t> AlbumNamesChainOf(const std::vector<std::string>& names) {
  std::vector<uint8_t> chain;
  chain.push_back(static_cast<uint8_t>(names.size() - 1));
  for (const std::string& name : names) {
    const std::size_t length = std::min<std::size_t>(name.size(), albumnames::kNameLength);
    chain.insert(chain.end(), name.begin(), name.begin() + length);
    chain.insert(chain.end(), albumnames::kEntrySize - length, 0);
  }
  return chain;
}

AlbumNames ReadAlbumNames(ConvertedFile& file) {
  AlbumNames result;
  int last = cvt::kChains - 1;
  while (last >= 0 && file.ChainSize(last) < 0) --last;
  if (last < 0) return result;
  // Only a chain of the length of some count can be one; anything else is
  // not loaded at all.
  const int32_t size = file.ChainSize(last);
  const int32_t longest = 256 * albumnames::kEntrySize + 1;
  if (size < albumnames::kEntrySize + 1 || size > longest ||
      (size - 1) % albumnames::kEntrySize != 0) {
    return result;
  }
  file.LoadChain(last);
  std::optional<std::vector<std::string>> names =
      ParseAlbumNames(file.ChainBuffer().first(static_cast<std::size_t>(size)));
  if (!names) return result;
  result.chain = last;
  result.names = std::move(*names);
  return result;
}

}  // namespace geos
