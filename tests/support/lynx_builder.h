// Builds Lynx archives and PC64 files for tests: the BASIC program, the
// directory fields with or without the blank after each number, files on
// block boundaries (or packed, as misaligned archives are), and fields or
// sizes as a test wants them broken.
#pragma once

#include <string>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos::test {

class LynxBuilder {
 public:
  struct File {
    std::string name;  // ASCII, filled with 0xA0 to 16 bytes
    char type;         // P, S, U, R or D
    Bytes data;        // a relative file's side sectors are added in front
    int recordLength = 0;
  };
  LynxBuilder& Add(File file);
  LynxBuilder& WithoutProgram();     // the directory from the first byte
  LynxBuilder& BlankAfterNumbers();  // " 3 " instead of " 3"
  LynxBuilder& Packed();             // no padding after a file's last block
  LynxBuilder& PadLastFile();        // the last file to a whole block too
  // A field as written, in place of the one made for file k (0: name,
  // 1: blocks, 2: type, 3: last block, or record length for R).
  LynxBuilder& Field(std::size_t k, int field, std::string text);
  LynxBuilder& Count(std::string text);            // the entry count field
  LynxBuilder& DirectoryBlocks(std::string text);  // the number before the signature
  Bytes Build() const;

 private:
  std::vector<File> files_;
  std::vector<std::tuple<std::size_t, int, std::string>> fields_;
  std::string count_, dirBlocks_;
  bool program_ = true, blank_ = false, packed_ = false, padLast_ = false;
};

// A PC64 file: "C64File", the name (16 bytes filled with fill), the record
// size and the data.
Bytes Pc64File(std::string_view name, const Bytes& data, uint8_t fill = 0x00,
               uint8_t recordSize = 0);

}  // namespace geos::test
