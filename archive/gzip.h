// gzip data (RFC 1952) around a disk image, a converted file or an archive:
// told by its magic bytes, unpacked by zlib one member after the other,
// whole into memory up to a bound that keeps a small file from unpacking to
// gigabytes, or handed on piece by piece as it unpacks. Every member's CRC
// and length are checked. Which files are opened, and what their data is,
// is the caller's (input/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

inline constexpr const char* kGzipTooLarge = "gzip data too large [more than 16 MiB]";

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
  // Hands every piece of the data to sink as it is unpacked, with no bound
  // and nothing kept: Finish then gives the fault only (a check of the
  // whole data, or a stream read again after one).
  using Sink = std::function<void(std::span<const uint8_t>)>;
  explicit GzipUnpacker(Sink sink);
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
  Sink sink_;
  std::vector<uint8_t> out_;
  std::string fault_;
  bool inMember_ = false;
  bool padding_ = false;  // zero bytes after the last member
  int members_ = 0;
};

Unpacked Gunzip(std::span<const uint8_t> bytes, std::size_t limit = kMaxUnpackedBytes);

// The data of gzip data in a host file, read piece by piece as it unpacks,
// without bound; after the end, Fault() says whether the data was whole.
// The file is read from its start on and must outlive the stream.
class GunzipStream {
 public:
  explicit GunzipStream(HostFile& file);
  // Up to into.size() bytes of the data; 0 at its end or at a fault.
  std::size_t Read(std::span<uint8_t> into);
  const std::string& Fault() const { return fault_; }

 private:
  HostFile& file_;
  GzipUnpacker unpacker_;
  std::vector<uint8_t> piece_;
  std::vector<uint8_t> ready_;  // unpacked, not yet read
  std::size_t taken_ = 0;       // of ready_
  int64_t at_ = 0;              // of the file
  bool ended_ = false;
  std::string fault_;
};

// The fault of the whole gzip data of a file, unpacked and checked with
// nothing kept; empty when it is whole.
std::string CheckGzip(HostFile& file);

}  // namespace geos
