// The picture decoder as a conversion, a screen and a correction dialogue
// see it: geoPaint strips (paint.h) and compacted bitmaps (scrap.h) decode
// the bytes of one chain, record the first fault, tell completeness, render
// card rows and let a correction patch a byte and search a value. A decoder
// owns what it decodes and the fault, and its own copy of the chain once a
// byte is patched; it never touches the converted-file reader, a screen or
// a file.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "picture/plane_image.h"

namespace geos {

// The first problem met while decoding a chain.
struct DecodeFault {
  std::string message;       // empty: decoded without complaint
  int32_t faultOffset = -1;  // chain offset of the byte a correction would change
  int32_t faultCount = -1;   // decoded bytes when the fault was recorded
  void Clear() { *this = DecodeFault{}; }
};

// A chain's bytes as decoding reads them, from a cursor.
class CodeStream {
 public:
  CodeStream(const uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  // The next byte; false at the end.
  bool Next(uint8_t& b) {
    if (at_ >= size_) return false;
    b = bytes_[at_++];
    return true;
  }
  // Up to into.size() bytes; fewer only at the end.
  std::size_t Take(std::span<uint8_t> into);
  int Position() const { return static_cast<int>(at_); }
  void Seek(int position) { at_ = static_cast<std::size_t>(position); }

 private:
  const uint8_t* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;

  // Takes a copy of the bytes of chain `chain` (which names it in messages).
  void Load(uint8_t chain, std::span<const uint8_t> bytes);
  // The same without a copy: the bytes are read in place and must stay as
  // they are until the next load (a reader's chain buffer while that chain
  // is loaded). The first PatchByte makes the decoder a copy of its own.
  void LoadInPlace(uint8_t chain, std::span<const uint8_t> bytes);
  uint8_t Chain() const { return chain_; }

  // Decodes the copy from its first byte, forgetting any earlier decoding.
  void Decode();
  const DecodeFault& Fault() const { return fault_; }
  virtual bool Complete() const = 0;
  virtual int Count() const = 0;  // bytes decoded

  // ---- rendering: card rows of 8 pixel lines (the last one may be shorter)
  virtual uint16_t Width() const = 0;  // pixels per line; 0: none
  virtual int Rows() const = 0;        // the card rows its picture file takes
  // The card rows holding decoded bytes within the first `lines` lines, as
  // the screen shows them.
  virtual int ShownRows(int lines) const = 0;
  virtual void RenderRow(int row, PlaneImage& image) = 0;

  // ---- corrections: a byte of the copy changed, then Decode again
  int Size() const { return static_cast<int>(bytes_.size()); }
  uint8_t Byte(int offset) const;
  void PatchByte(int offset, uint8_t value);
  // Where a correction of a byte holding `old` starts its search.
  virtual int FirstSearchValue(uint8_t old) const { return old; }
  // Tries values for the byte at `offset` after `value` until one decodes as
  // the picture expects; tried(v) is called before each one. True with that
  // value set and decoded; false with `value` where the search gave up.
  virtual bool Search(int offset, int& value, const std::function<void(int)>& tried) = 0;
  // Whether the picture has a gap that the dialogue can accept as decoded.
  virtual bool HasGap() const { return false; }
  // Accepts a complete picture as decoded, its gap cleared; false otherwise.
  virtual bool AcceptGap() { return false; }
  // Level 3: the picture taken as complete, what decoding never reached
  // filled in. A geoPaint strip keeps what it decoded, colours included; a
  // compacted bitmap is made black and white (scrap.h says why).
  virtual void TakeAsComplete() = 0;

 protected:
  // The kind's decoding of the copy from its first byte, the fault clear.
  virtual void DecodeChain(CodeStream& in) = 0;

  // Faults. Messages name the chain by Tag(); a positioned fault names the
  // byte just read from `in`, the one a correction would change, and the
  // count of bytes decoded by then.
  virtual std::string Tag() const = 0;
  bool HasMessage() const { return positioned_ != nullptr || !fault_.message.empty(); }
  void FirstMessage(const std::string& text);  // unless a message is there
  void SetMessage(const std::string& text);    // replacing any
  void RecordPositioned(const char* text, const CodeStream& in, int count);  // replacing any
  void SetFaultCount(int32_t count) { fault_.faultCount = count; }

 private:
  std::span<const uint8_t> bytes_;  // the loaded bytes: in place, or own_
  std::vector<uint8_t> own_;
  bool owned_ = false;
  uint8_t chain_ = 0;
  DecodeFault fault_;
  // The text of a positioned fault, made its message when decoding ends: a
  // chain may hold thousands of them, each replacing the one before.
  const char* positioned_ = nullptr;
};

}  // namespace geos
