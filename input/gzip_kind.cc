// A gzip layer: unpacked into memory within the bound and checked, then
// what it holds is told apart again. A larger layer is read only by a kind
// that streams (an archive, which may be larger than any one input): the
// whole layer is checked first, then unpacked again as that kind reads it.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "archive/gzip.h"
#include "input/kinds.h"

namespace geos {
namespace {

constexpr std::size_t kPiece = std::size_t{64} << 10;

bool Bids(InputSource& source) { return IsGzip(source.Start()); }

// The kinds the data of the layer is told apart by: the same, but gzip.
std::vector<const InputKind*> Inner(InputKinds kinds) {
  std::vector<const InputKind*> inner;
  for (const InputKind* k : kinds) {
    if (k != &kGzipInput) inner.push_back(k);
  }
  return inner;
}

// The layer is larger than the bound: a kind that streams may take it.
void HandOverLarge(HostFile& file, std::span<const uint8_t> start, InputKinds kinds, Input& input) {
  for (const InputKind* k : kinds) {
    if (!k->streams || !k->streams(start)) continue;
    // Checked whole before anything is taken from it.
    input.fault = CheckGzip(file);
    if (!input.fault.empty()) return;
    auto stream = std::make_shared<GunzipStream>(file);
    k->handOverStream(
        [stream](std::span<uint8_t> into) {
          std::size_t n = stream->Read(into);
          // Changed since the check: no data is taken for whole.
          if (n == 0 && !stream->Fault().empty()) throw std::runtime_error(stream->Fault());
          return n;
        },
        input);
    if (input.kind) return;
  }
  input.fault = kGzipTooLarge;
}

bool HandOver(InputSource& source, InputKinds kinds, Input& input) {
  input.gzipped = true;
  GzipUnpacker unpacker;
  std::vector<uint8_t> piece(kPiece);
  for (int64_t at = 0;;) {
    std::size_t n = source.ReadAt(at, piece);
    if (n == 0 || !unpacker.Feed(std::span(piece).first(n))) break;
    at += static_cast<int64_t>(n);
  }
  // What was unpacked before the bound was reached: the start of the data.
  std::vector<uint8_t> start(unpacker.SoFar().begin(),
                             unpacker.SoFar().begin() + static_cast<std::ptrdiff_t>(std::min(
                                                            unpacker.SoFar().size(), kPiece)));
  Unpacked unpacked = unpacker.Finish();
  const std::vector<const InputKind*> inner = Inner(kinds);
  if (unpacked.fault == kGzipTooLarge && source.File()) {
    HandOverLarge(*source.File(), start, inner, input);
    return true;
  }
  if (!unpacked.fault.empty()) {
    input.fault = std::move(unpacked.fault);
    return true;
  }
  InputSource data(std::move(unpacked.bytes));
  TellApart(data, inner, input);
  return true;
}

}  // namespace

const InputKind kGzipInput{.name = "gzip", .bids = Bids, .handOver = HandOver};

}  // namespace geos
