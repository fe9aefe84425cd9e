// The converted-file reader: opens and checks one converted file, works out
// where its chains lie and loads one chain at a time into the fixed chain
// buffer, from which tools read bytes. One open file per process; the layout
// itself is cvt/layout.h, the signature and class rules cvt/signature.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cvt/layout.h"
#include "cvt/signature.h"
#include "host/files.h"

namespace geos {

// The largest chain the reader holds, the longest a disk can hold: the
// 3,160 free blocks of a 1581 disk. Larger chains are refused ("read").
inline constexpr int kChainBufferSize = 3160 * kCvtBlock;  // 802,640 bytes

// A VLIR file's last chain may run on past the block count its index
// holds by whole multiples of this many blocks: the count has one byte.
inline constexpr int kIndexCountWrap = 256;

// Forgets any open file. The chain buffer is taken from the system at the
// first chain loaded, and only the pages chains fill are ever touched.
void StartReader();
// Checks the bytes of a converted file held in memory and builds its chain
// table; the name is what ConvertedFileName gives. A file is opened by name
// through the front door (input/open_converted.h), which hands its bytes
// here with the host file they came from (origin), kept open with them.
void OpenConvertedBytes(const std::string& name, std::vector<uint8_t> bytes,
                        std::unique_ptr<HostFile> origin = nullptr);
// For a tool that reads only the directory entry and the info block: the
// same opening, but a fault found after those two blocks (the VLIR index
// incomplete or damaged, chains cut off) is returned as the reader's
// message instead of ending the tool, and the file has no chain. Empty
// when the file is sound.
std::string OpenConvertedHeaderBytes(const std::string& name, std::vector<uint8_t> bytes,
                                     std::unique_ptr<HostFile> origin = nullptr);
void CloseConverted();
bool ConvertedOpen();
// The one way a converter makes an output (a picture, a text, a font
// picture, a batch file): as OutputFile::Create does, but null when a file of
// exactly this name exists and carries the signature, for no converter
// replaces a converted file (a wildcard of the shell can make one the
// output's name). The open converted file is not touched.
std::unique_ptr<OutputFile> CreateConverterOutput(
    const std::string& name, OutputFile::Mode mode = OutputFile::Mode::kReplace);
const std::string& ConvertedFileName();  // the name as opened, extension added

int32_t ChainSize(int chain);  // -1 when absent or beyond 126
void LoadChain(int chain);
// A chain's bytes read straight from the file, beside the loaded chain: the
// chain buffer, its cursor and its limit stay as they are (a picture inside
// the text being read). Empty for an absent chain; the same limits as LoadChain.
std::vector<uint8_t> CopyChain(int chain);
std::span<uint8_t> ChainBuffer();  // the whole buffer; the chain from its first byte
// Whether the chain buffer has been taken from the system since the start.
bool ChainBufferTaken();
int32_t LoadedChainSize();  // -1 when none is loaded
int32_t ChainEnd();
uint32_t ChainCursor();
void SetChainCursor(uint32_t offset);
std::size_t ReadChainBytes(std::span<uint8_t> destination);
std::optional<uint8_t> ReadChainByte();
bool AtChainEnd();
void SetChainLimit(int32_t limit);

ClassName ReadClassName();  // the info block's class, split as SplitClassName does
std::string ReadGeosFileName();
InfoBlock GetInfoBlock();
DirEntry GetDirEntry();
VlirIndex ReadVlirIndex();
// Bytes of the open VLIR file after its last chain's last block, which no
// chain holds (VlirChainTable::extraBytes); 0 for a sequential file.
int64_t BytesAfterLastChain();

}  // namespace geos
