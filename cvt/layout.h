// The converted-file layout: 254-byte blocks holding the directory entry
// with the signature, the info block, the VLIR index and the chains. Named
// offsets for every field and the type name tables; the 16-bit fields are
// read and put with frame/bytes.h. The functions over the layout lie beside
// it: the signature and the class (signature.h), reading (reader.h) and
// writing (writer.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "frame/bytes.h"

namespace geos {

// A disk block holds 256 bytes of which the first two link to the next
// block; converted files keep the other 254.
inline constexpr int kCvtBlock = 254;

using DirEntry = std::array<uint8_t, 30>;
using InfoBlock = std::array<uint8_t, 254>;
using VlirIndex = std::array<uint8_t, 254>;

// Block 0.
namespace cvt {
inline constexpr int kDirEntryOffset = 0;
inline constexpr int kSignatureOffset = 30;
inline constexpr int kSignatureLength = 28;
inline constexpr int kCreatorOffset = 158;
inline constexpr std::string_view kPrgSignature = "PRG formatted GEOS file V1.0";
inline constexpr std::string_view kSeqSignature = "SEQ formatted GEOS file V1.0";
inline constexpr std::string_view kCreatorTag = "TOLVAN GRESSBECK'S YANK V3.0";

inline constexpr int kInfoOffset = 1 * kCvtBlock;     // block 1
inline constexpr int kVlirOffset = 2 * kCvtBlock;     // block 2, VLIR files only
inline constexpr int kSeqDataOffset = 2 * kCvtBlock;  // SEQ files: chain 0 from here
inline constexpr int kFirstChainBlock = 3;            // VLIR chains from block 3 on
inline constexpr int kChains = 127;                   // chains 0..126
}  // namespace cvt

// DirEntry fields: a Commodore directory entry from its third byte on.
namespace dir {
inline constexpr int kCbmType = 0;     // bits 0-2 the kind
inline constexpr int kFirstTrack = 1;  // first data block (VLIR: the index block)
inline constexpr int kFirstSector = 2;
inline constexpr int kName = 3;  // 16 bytes, filled with 0xA0
inline constexpr int kNameLength = 16;
inline constexpr int kInfoTrack = 19;
inline constexpr int kInfoSector = 20;
inline constexpr int kStructure = 21;  // 0 SEQ, anything else VLIR
inline constexpr int kGeosType = 22;
inline constexpr int kRest = 23;        // date, time, size in blocks: 7 bytes
inline constexpr int kDate = 23;        // GEOS files: year, month, day, hour, minute
inline constexpr int kSizeBlocks = 28;  // 16 bits: every block of the file
inline constexpr uint8_t kNameFill = 0xA0;
}  // namespace dir

// InfoBlock fields (the info block without its two link bytes).
namespace info {
inline constexpr int kIconFormat = 0;  // 3 bytes, not read
inline constexpr int kIcon = 3;        // 21 rows of 3 bytes, bit 7 leftmost
inline constexpr int kIconRows = 21;
inline constexpr int kIconRowBytes = 3;
inline constexpr int kCbmType = 66;
inline constexpr int kGeosType = 67;
inline constexpr int kStructure = 68;
inline constexpr int kLoadAddress = 69;
inline constexpr int kEndAddress = 71;
inline constexpr int kStartAddress = 73;
inline constexpr int kClass = 75;       // 20 bytes, zero-ended when shorter
inline constexpr int kAuthor = 95;      // 20 bytes
inline constexpr int kGenerator = 115;  // 20 bytes
inline constexpr int kTextFieldLength = 20;
inline constexpr int kAppData = 135;  // 23 bytes, shown raw
inline constexpr int kAppDataLength = 23;
inline constexpr int kInfoText = 158;  // 96 bytes, zero-ended, 13 ends a line
inline constexpr int kInfoTextLength = 96;
// Fonts keep their id and point sizes inside the author and generator fields.
inline constexpr int kFontId = 126;
inline constexpr int kFontSizes = 128;  // up to 16 words, ended by a zero word
inline constexpr int kFontSizeCount = 16;
}  // namespace info

inline constexpr uint8_t kGeosTypeFont = 8;

inline constexpr std::array<std::string_view, 16> kGeosTypeNames{
    "C=64", "BAS", "ASM", "DATA", "SYS",  "HELP", "APPL", "DOC",
    "FONT", "PRT", "IN",  "DISK", "STRT", "TMP",  "SELF", "MOUS"};
inline constexpr std::array<std::string_view, 8> kCbmTypeNames{"DEL", "SEQ", "PRG", "USR",
                                                               "REL", "?05", "?06", "?07"};

}  // namespace geos
