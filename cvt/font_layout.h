// The layout of a GEOS font file's point-size record, as FONTOUT reads it and
// FONTIN writes it. The font ID and the info block's size table are
// font_ids.h's; drawing and reading glyphs are the tools'.
#pragma once

namespace geos::font {

// A point-size record begins with this header (words low byte first):
//   0  baseline: pixel row of the base line, 0 at the top
//   1  bytes per line of the bit stream (word)
//   3  height in pixel rows, equal to the record's number
//   4  index offset: start of the index table, from the record's start (word)
//   6  data offset: start of the bit stream, from the record's start (word)
inline constexpr int kBaseline = 0;
inline constexpr int kBytesPerLine = 1;
inline constexpr int kHeight = 3;
inline constexpr int kIndexOffset = 4;
inline constexpr int kDataOffset = 6;
inline constexpr int kHeaderSize = 8;

// The index holds one bit position per character 32 to 127; the word of 127
// only ends character 126, which is the last one drawn.
inline constexpr int kFirstChar = 32;
inline constexpr int kLastChar = 126;
inline constexpr int kChars = kLastChar - kFirstChar + 1;  // 95
inline constexpr int kIndexWords = kChars + 1;
inline constexpr int kIndexSize = 2 * kIndexWords;

// Records 0 to 126 may hold sizes; 126 rows is therefore the tallest size.
inline constexpr int kLastSizeChain = 126;
inline constexpr int kMaxRows = 126;

// A mega font is one size too large for one record: records 48 to 53 are
// each a whole size record (header, index, bit stream) of the same height,
// but each holds the pictures of only sixteen characters (48: 32 to 47, 49:
// 48 to 63, ... 53: 112 to 127), the others one blank pixel wide; record 54
// holds the index of every character and no pixels.
inline constexpr int kMegaFirst = 48;
inline constexpr int kMegaLast = 53;
inline constexpr int kMegaIndex = 54;
inline constexpr int kMegaCharsPerRecord = 16;

}  // namespace geos::font
