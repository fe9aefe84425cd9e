#include "archive/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <new>
#include <optional>

#include "frame/failure.h"
#include "host/files.h"

namespace geos {
namespace {

constexpr std::size_t kPiece = std::size_t{64} << 10;
// Small, as a piece may unpack to a thousand times its size, all of it held
// until it is read.
constexpr std::size_t kStreamPiece = std::size_t{4} << 10;
constexpr const char* kTruncated = "corrupt gzip data [truncated]";
constexpr const char* kTrailing = "corrupt gzip data [trailing garbage]";
// zlib reads the gzip wrapper, not a zlib or raw stream, with this window.
constexpr int kGzipWindowBits = 15 + 16;

std::string CorruptText(const char* reason) {
  return std::string("corrupt gzip data [") + (reason ? reason : "data error") + "]";
}

}  // namespace

// ready is set once inflateInit2 has succeeded: inflateEnd must not run on a stream that was not
// set up, as when no data was fed.
struct GzipUnpacker::Stream {
  z_stream z{};
  bool ready = false;
  ~Stream() {
    if (ready) inflateEnd(&z);
  }
};

bool IsGzip(std::span<const uint8_t> start) {
  return start.size() >= 2 && start[0] == kGzipMagic[0] && start[1] == kGzipMagic[1];
}

GzipUnpacker::GzipUnpacker(std::size_t limit)
    : stream_(std::make_unique<Stream>()), limit_(limit) {}
GzipUnpacker::GzipUnpacker(Sink sink)
    : stream_(std::make_unique<Stream>()), limit_(0), sink_(std::move(sink)) {}
GzipUnpacker::~GzipUnpacker() = default;

// Runs zlib over the piece until it is used up or a member ends; the piece
// keeps what is left of it.
bool GzipUnpacker::Inflate(std::span<const uint8_t>& piece) {
  z_stream& z = stream_->z;
  z.next_in = const_cast<Bytef*>(piece.data());
  z.avail_in = static_cast<uInt>(piece.size());
  std::array<uint8_t, kPiece> out;
  int result = Z_OK;
  do {
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    // The bound first: the data made before a fault counts, so that how the
    // data is cut into pieces never changes which fault is found.
    std::size_t made = out.size() - z.avail_out;
    if (sink_) {
      if (made > 0) sink_(std::span(out).first(made));
    } else if (out_.size() + made > limit_) {
      fault_ = kGzipTooLarge;
      return false;
    } else {
      out_.insert(out_.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(made));
    }
    if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_STREAM_ERROR) {
      fault_ = CorruptText(z.msg);
      return false;
    }
    if (result == Z_BUF_ERROR) break;  // nothing more to do with this piece
  } while (result != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
  piece = piece.subspan(piece.size() - z.avail_in);
  if (result == Z_STREAM_END) {
    inMember_ = false;
    ++members_;
  }
  return true;
}

bool GzipUnpacker::Feed(std::span<const uint8_t> piece) {
  while (fault_.empty() && !piece.empty()) {
    if (!inMember_) {
      // Between members: the next one, or padding to the end.
      if (members_ > 0 && (padding_ || piece[0] == 0)) {
        // padding_ lasts across calls, so a zero at the end of one piece and 1F at the start of
        // the next is still garbage, not a new member.
        padding_ = true;
        auto garbage = std::find_if(piece.begin(), piece.end(), [](uint8_t b) { return b != 0; });
        if (garbage != piece.end()) fault_ = kTrailing;
        return fault_.empty();
      }
      // Just the first byte is checked, as the second may come with the next piece; zlib judges
      // the rest of the header.
      if (members_ > 0 && piece[0] != kGzipMagic[0]) {
        fault_ = kTrailing;
        return false;
      }
      z_stream& z = stream_->z;
      int started = stream_->ready ? inflateReset(&z) : inflateInit2(&z, kGzipWindowBits);
      if (started == Z_MEM_ERROR) throw std::bad_alloc();
      if (started != Z_OK) {
        fault_ = CorruptText(z.msg);
        return false;
      }
      stream_->ready = true;
      inMember_ = true;
    }
    if (!Inflate(piece)) return false;
  }
  return fault_.empty();
}

Unpacked GzipUnpacker::Finish() {
  // zlib checks the checksum and length before it ends a member, so with inMember_ still set the
  // data is unproven, even if it has all been unpacked. No input at all counts as truncated too.
  if (fault_.empty() && (inMember_ || members_ == 0)) fault_ = kTruncated;
  Unpacked result;
  result.fault = std::move(fault_);
  if (result.fault.empty()) result.bytes = std::move(out_);
  out_.clear();
  return result;
}

Unpacked Gunzip(std::span<const uint8_t> bytes, std::size_t limit) {
  GzipUnpacker unpacker(limit);
  unpacker.Feed(bytes);
  return unpacker.Finish();
}

GunzipStream::GunzipStream(HostFile& file)
    : file_(file),
      unpacker_([this](std::span<const uint8_t> data) {
        ready_.insert(ready_.end(), data.begin(), data.end());
      }),
      piece_(kStreamPiece) {}

std::size_t GunzipStream::Read(std::span<uint8_t> into) {
  while (taken_ == ready_.size() && !ended_) {
    ready_.clear();
    taken_ = 0;
    std::optional<std::size_t> n = file_.ReadAt(at_, piece_);
    if (!n) RaiseInternal(kReadFault, kUnitFiles, 0);
    at_ += static_cast<int64_t>(*n);
    if (*n == 0 || !unpacker_.Feed(std::span(piece_).first(*n))) {
      ended_ = true;
      fault_ = unpacker_.Finish().fault;
    }
  }
  std::size_t n = std::min(into.size(), ready_.size() - taken_);
  std::copy_n(ready_.begin() + static_cast<std::ptrdiff_t>(taken_), n, into.begin());
  taken_ += n;
  return n;
}

std::string CheckGzip(HostFile& file) {
  GzipUnpacker unpacker([](std::span<const uint8_t>) {});
  std::vector<uint8_t> piece(kPiece);
  for (int64_t at = 0;;) {
    std::optional<std::size_t> n = file.ReadAt(at, piece);
    if (!n) RaiseInternal(kReadFault, kUnitFiles, 0);
    if (*n == 0 || !unpacker.Feed(std::span(piece).first(*n))) break;
    at += static_cast<int64_t>(*n);
  }
  return unpacker.Finish().fault;
}

}  // namespace geos
