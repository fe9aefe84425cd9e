#include "picture/pnm_reader.h"

#include <optional>

namespace geos {
namespace {

constexpr const char* kCut = "damaged PNM [cut short]";

class PnmScanner {
 public:
  explicit PnmScanner(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Blanks and comments ("#" to the end of the line) are skipped.
  void SkipBlanks() {
    while (at_ < bytes_.size()) {
      const uint8_t c = bytes_[at_];
      if (c == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        ++at_;
      } else {
        return;
      }
    }
  }
  // A decimal number after blanks; nothing when there is none. Numbers
  // beyond any size the reader takes stop growing there.
  std::optional<int64_t> Number() {
    SkipBlanks();
    if (at_ >= bytes_.size() || bytes_[at_] < '0' || bytes_[at_] > '9') return std::nullopt;
    int64_t n = 0;
    while (at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '9') {
      if (n < (int64_t{1} << 40)) n = n * 10 + (bytes_[at_] - '0');
      ++at_;
    }
    return n;
  }
  // A plain PBM bit: "0" or "1", blanks between them optional.
  std::optional<int> Bit() {
    SkipBlanks();
    if (at_ >= bytes_.size() || (bytes_[at_] != '0' && bytes_[at_] != '1')) return std::nullopt;
    return bytes_[at_++] - '0';
  }
  // The one blank between the header and binary data.
  bool EndHeader() {
    if (at_ >= bytes_.size()) return false;
    ++at_;
    return true;
  }
  std::span<const uint8_t> Rest() const { return bytes_.subspan(at_); }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
};

uint8_t Scaled(int64_t value, int64_t most) {
  return static_cast<uint8_t>((value * 255 + most / 2) / most);
}

}  // namespace

bool LooksLikePnm(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
}

std::optional<PictureExtent> PnmHeaderSize(std::span<const uint8_t> bytes) {
  if (!LooksLikePnm(bytes)) return std::nullopt;
  const int kind = bytes[1] - '0';
  PnmScanner in(bytes.subspan(2));
  std::optional<int64_t> width = in.Number(), height = in.Number();
  std::optional<int64_t> most = kind == 1 || kind == 4 ? std::optional<int64_t>(1) : in.Number();
  if (!width || !height || !most || *most == 0 || *most > 65535 ||
      !PictureSizeFault(*width, *height).empty())
    return std::nullopt;
  return PictureExtent{static_cast<int>(*width), static_cast<int>(*height)};
}

PictureRead ReadPnm(std::span<const uint8_t> bytes) {
  PictureRead read;
  if (!LooksLikePnm(bytes)) {
    read.error = "damaged PNM [signature]";
    return read;
  }
  const int kind = bytes[1] - '0';
  const bool bitmap = kind == 1 || kind == 4, colour = kind == 3 || kind == 6;
  const bool plain = kind <= 3;
  PnmScanner in(bytes.subspan(2));
  std::optional<int64_t> width = in.Number(), height = in.Number();
  std::optional<int64_t> most = bitmap ? std::optional<int64_t>(1) : in.Number();
  if (!width || !height || !most) {
    read.error = "damaged PNM [header]";
    return read;
  }
  if (*most == 0 || *most > 65535) {
    read.error = "damaged PNM [maximum value " + std::to_string(*most) + "]";
    return read;
  }
  if (std::string fault = PictureSizeFault(*width, *height); !fault.empty()) {
    read.error = fault;
    return read;
  }
  if (!plain && !in.EndHeader()) {
    read.error = kCut;
    return read;
  }
  RgbPicture& p = read.picture;
  p.width = static_cast<int>(*width);
  p.height = static_cast<int>(*height);
  const std::size_t count = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
  const int samples = colour ? 3 : 1;
  const int sampleBytes = *most > 255 ? 2 : 1;
  std::span<const uint8_t> data = in.Rest();
  std::size_t needed = 0;
  if (kind == 4) {
    needed = static_cast<std::size_t>((p.width + 7) / 8) * static_cast<std::size_t>(p.height);
  } else if (!plain) {
    needed = count * static_cast<std::size_t>(samples * sampleBytes);
  }
  if (data.size() < needed) {
    read.error = kCut;
    return read;
  }
  p.pixels.resize(count);
  std::size_t at = 0;
  // One sample of a binary or plain grey or colour file.
  auto sample = [&](int64_t& v) -> bool {
    if (plain) {
      std::optional<int64_t> n = in.Number();
      if (!n) return false;
      v = *n;
    } else if (sampleBytes == 2) {
      v = data[at] << 8 | data[at + 1];
      at += 2;
    } else {
      v = data[at++];
    }
    return true;
  };
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      Rgb& out = p.pixels[static_cast<std::size_t>(y) * p.width + x];
      if (bitmap) {
        int bit;
        if (kind == 1) {
          std::optional<int> b = in.Bit();
          if (!b) {
            read = PictureRead{{}, kCut};
            return read;
          }
          bit = *b;
        } else {
          const std::size_t line = static_cast<std::size_t>((p.width + 7) / 8) * y;
          bit = (data[line + x / 8] >> (7 - x % 8)) & 1;
        }
        const uint8_t v = bit ? 0 : 255;  // 1 is black
        out = {v, v, v};
        continue;
      }
      int64_t v[3];
      for (int s = 0; s < samples; ++s) {
        if (!sample(v[s])) {
          read = PictureRead{{}, kCut};
          return read;
        }
        if (v[s] > *most) {
          read = PictureRead{{}, "damaged PNM [value above the maximum]"};
          return read;
        }
      }
      if (colour) {
        out = {Scaled(v[0], *most), Scaled(v[1], *most), Scaled(v[2], *most)};
      } else {
        const uint8_t g = Scaled(v[0], *most);
        out = {g, g, g};
      }
    }
  }
  return read;
}

}  // namespace geos
