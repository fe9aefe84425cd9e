// gzip data (RFC 1952) around a disk image or a converted file: told by its
// magic bytes, unpacked whole into memory by zlib, one member after the
// other, up to a bound that keeps a small file from unpacking to gigabytes.
// Which files are opened, and what their data is, is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace geos {

class HostFile;

// Far above the largest disk image (a 1581 image with error bytes,
// 822,400 bytes) and the largest converted file (127 chains of 64,770
// bytes), and small enough to hold in memory at once.
inline constexpr std::size_t kMaxUnpackedBytes = std::size_t{16} << 20;

// The two bytes every gzip member begins with.
inline constexpr uint8_t kGzipMagic[2] = {0x1F, 0x8B};
bool IsGzip(std::span<const uint8_t> start);

// The data of one or more gzip members, or why there is none: "corrupt
// gzip data [truncated]", "corrupt gzip data [" + zlib's reason + "]",
// "gzip data too large [more than 16 MiB]".
struct Unpacked {
  std::vector<uint8_t> bytes;
  std::string fault;  // empty when the data is whole
};

// Unpacks gzip data handed over piece by piece. Members follow each other;
// zero bytes after the last one are padding (as tape and block devices
// leave it), anything else after it is a fault.
class GzipUnpacker {
 public:
  explicit GzipUnpacker(std::size_t limit = kMaxUnpackedBytes);
  ~GzipUnpacker();
  GzipUnpacker(const GzipUnpacker&) = delete;
  GzipUnpacker& operator=(const GzipUnpacker&) = delete;

  // False once the data is known to be faulty or too large: more pieces
  // change nothing.
  bool Feed(std::span<const uint8_t> piece);
  // After the last piece: the data, or the fault.
  Unpacked Finish();
  // What is unpacked so far (a look at the start of the data).
  std::span<const uint8_t> SoFar() const { return out_; }

 private:
  struct Stream;
  bool Inflate(std::span<const uint8_t>& piece);
  std::unique_ptr<Stream> stream_;
  std::size_t limit_;
  std::vector<uint8_t> out_;
  std::string fault_;
  bool inMember_ = false;
  bool padding_ = false;  // zero bytes after the last member
  int members_ = 0;
};

Unpacked Gunzip(std::span<const uint8_t> bytes, std::size_t limit = kMaxUnpackedBytes);

// Opens an input by name as the suite's readers do: the name as it is
// (exact, else ignoring case), and when no file has it, the name with
// ".GZ" appended (a name that ends in "." is exact and gets nothing).
// When the file holds gzip data, the file returned holds the unpacked data
// in memory, under the name of the file found. Null when nothing opens, or
// with fault set when the gzip data is faulty.
std::unique_ptr<HostFile> OpenInput(const std::string& name, std::string& fault);
// The file OpenInput opens, as it is (gzip data not unpacked).
std::unique_ptr<HostFile> OpenPacked(const std::string& name);
// Up to count bytes from the start of the file's data: unpacked from gzip
// data (as far as it unpacks), else read as they are.
std::vector<uint8_t> StartOfData(HostFile& file, std::size_t count);

// The file itself, or, when it holds gzip data, its unpacked data in memory
// (read-only, under the same name); null with fault set when that is faulty.
std::unique_ptr<HostFile> Unpack(std::unique_ptr<HostFile> file, std::string& fault);

}  // namespace geos
