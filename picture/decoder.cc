/*
 * Holds a chain's bytes and runs a decoding over them. Loading sets the span that reads go
 * through; Decode hands a fresh cursor to the derived class's DecodeChain, which records faults on
 * the way, and puts a positioned fault into words only at the end. A patch changes bytes, not the
 * decoded picture, until Decode runs again.
 */
#include "picture/decoder.h"

#include <algorithm>
#include <cstring>

#include "frame/failure.h"
#include "frame/text.h"

namespace geos {

void PictureDecoder::Load(uint8_t chain, std::span<const uint8_t> bytes) {
  own_.assign(bytes.begin(), bytes.end());
  LoadInPlace(chain, own_);
  // Set last, since LoadInPlace clears it; otherwise the first patch would assign own_ from a span
  // of itself.
  owned_ = true;
}

void PictureDecoder::LoadInPlace(uint8_t chain, std::span<const uint8_t> bytes) {
  chain_ = chain;
  bytes_ = bytes;
  owned_ = false;
  fault_.Clear();
}

void PictureDecoder::Decode() {
  fault_.Clear();
  positioned_ = nullptr;
  CodeStream in(bytes_.data(), bytes_.size());
  DecodeChain(in);
  if (positioned_ != nullptr) {
    fault_.message = positioned_ + FormatDecimal(fault_.faultOffset, 0) + " in " + Tag();
    positioned_ = nullptr;
  }
}

// The fault offset is always that of a byte the decoder read; anything else
// is a broken invariant, not a user's doing.
uint8_t PictureDecoder::Byte(int offset) const {
  if (offset < 0 || offset >= Size()) RaiseInternal(kRangeFault, kUnitTool, 4);
  return bytes_[static_cast<std::size_t>(offset)];
}

void PictureDecoder::PatchByte(int offset, uint8_t value) {
  if (offset < 0 || offset >= Size()) RaiseInternal(kRangeFault, kUnitTool, 4);
  if (!owned_) {
    own_.assign(bytes_.begin(), bytes_.end());
    bytes_ = own_;
    owned_ = true;
  }
  own_[static_cast<std::size_t>(offset)] = value;
}

std::size_t CodeStream::Take(std::span<uint8_t> into) {
  if (AtEnd()) return 0;
  std::size_t got = std::min(into.size(), size_ - at_);
  std::memcpy(into.data(), bytes_ + at_, got);
  at_ += got;
  return got;
}

void PictureDecoder::FirstMessage(const std::string& text) {
  if (!HasMessage()) fault_.message = text;
}

void PictureDecoder::SetMessage(const std::string& text) {
  // A positioned fault left standing would overwrite this text when Decode ends.
  positioned_ = nullptr;
  fault_.message = text;
}

void PictureDecoder::RecordPositioned(const char* text, const CodeStream& in, int count) {
  // The cursor is already one past the byte at fault, so this must run before anything more is
  // read.
  fault_.faultOffset = in.Position() - 1;
  fault_.faultCount = count;
  fault_.message.clear();
  positioned_ = text;
}

}  // namespace geos
