#include "picture/picture_names.h"

#include "frame/text.h"

namespace geos {

std::string PictureFileName(const std::string& output, uint8_t chain, PictureFormat format) {
  if (output.empty()) return {};
  const FileNameParts parts = SplitFileName(output);
  const std::string stem = std::string(parts.directory) + std::string(parts.name) + ".";
  if (format == PictureFormat::kPng)
    return stem + FormatHex(chain, 2) + std::string(parts.extension);
  // The new extension keeps the first letter of the old one, then the chain in hex.
  const char letter = parts.extension.size() > 1 ? parts.extension[1] : 'P';
  return stem + letter + FormatHex(chain, 2);
}

std::string PngBesidePage(const std::string& page, uint8_t chain) {
  const FileNameParts parts = SplitFileName(page);
  return PictureFileName(std::string(parts.directory) + std::string(parts.name) + ".PNG", chain,
                         PictureFormat::kPng);
}

}  // namespace geos
