// The input format of the PROSOUT fuzz target, shared by the target and its
// seeds. Byte 0 chooses what runs: bits 0-2 the kind of text file (0 geoWrite
// 1.0, 1 geoWrite 2.0, 2 text scrap, 3 text album, 4 Notes) or, from 5 on,
// a list of layout operations; bit 3 verbose; bit 4 German; bit 5 version
// 2.1 for geoWrite 2.0 and the text album (with its names chain); bits 6-7
// the writer of a file (0 and 3 plain text, 1 HTML, 2 RTF). The rest, for a
// file: chains as [chain number][length, 2 bytes low first][bytes]; for the
// layout: operations of one byte each followed by their arguments.
#pragma once

#include <cstdint>
#include <vector>

namespace geos::fuzz {

inline constexpr uint8_t kProsoutLayoutMode = 5;
inline constexpr uint8_t kProsoutVerbose = 0x08;
inline constexpr uint8_t kProsoutGerman = 0x10;
inline constexpr uint8_t kProsoutVersion21 = 0x20;
inline constexpr uint8_t kProsoutHtml = 0x40;
inline constexpr uint8_t kProsoutRtf = 0x80;

enum ProsoutLayoutOp : uint8_t {
  kOpSetLayout,  // left, paragraph, right, alignment
  kOpAddTab,     // column, 2 bytes
  kOpSpacing,    // n
  kOpText,       // one GEOS character
  kOpTab,
  kOpParagraph,  // end of paragraph and the indent of the next, as in page text
  kOpMarkup,     // a markup line
  kOpCount,
};

inline void AppendFuzzChain(std::vector<uint8_t>& input, uint8_t chain,
                            const std::vector<uint8_t>& bytes) {
  input.push_back(chain);
  input.push_back(static_cast<uint8_t>(bytes.size() & 0xFF));
  input.push_back(static_cast<uint8_t>(bytes.size() >> 8));
  input.insert(input.end(), bytes.begin(), bytes.end());
}

}  // namespace geos::fuzz
