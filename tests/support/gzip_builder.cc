#include "tests/support/gzip_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace geos::test {

namespace {

// The data deflated by zlib: windowBits 15 + 16 wraps it as a gzip member,
// -15 leaves it raw (as zip files keep it).
Bytes Deflated(const Bytes& data, int level, int windowBits) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // The bound is asked for after deflateInit2 because it depends on those settings. With that much
  // room a single Z_FINISH call can take the whole input, so a result other than Z_STREAM_END
  // counts as failure.
  Bytes out(deflateBound(&z, data.size()) + 32);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&z, Z_FINISH);
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  // avail_out has counted down to the unused bytes, so the difference is the compressed length.
  out.resize(out.size() - z.avail_out);
  return out;
}

}  // namespace

Bytes GzipMember(const Bytes& data, int level) { return Deflated(data, level, 15 + 16); }

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

namespace {

// Writes the low 16 bits, low byte first; higher bits are dropped without an error.
void Put16(Bytes& out, std::size_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::size_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, (v >> 16) & 0xFFFF);
}

}  // namespace

Bytes ZipFile(const std::vector<std::pair<std::string, Bytes>>& members, bool deflate) {
  Bytes out, central;
  for (const auto& [name, data] : members) {
    Bytes stored = deflate ? Deflated(data, 6, -15) : data;
    const std::size_t crc = crc32(0, data.data(), static_cast<uInt>(data.size()));
    const std::size_t offset = out.size();
    const int method = deflate ? 8 : 0;
    // Local header: signature, version, flags, method, time, date, CRC, sizes, name length, extra length.
    Put32(out, 0x04034B50);
    for (std::size_t v : {std::size_t{20}, std::size_t{0}, std::size_t(method), std::size_t{0},
                          std::size_t{0x5A21}})
      Put16(out, v);
    Put32(out, crc);
    Put32(out, stored.size());
    Put32(out, data.size());
    Put16(out, name.size());
    Put16(out, 0);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), stored.begin(), stored.end());
    Put32(central, 0x02014B50);
    for (std::size_t v : {std::size_t{20}, std::size_t{20}, std::size_t{0}, std::size_t(method),
                          std::size_t{0}, std::size_t{0x5A21}})
      Put16(central, v);
    Put32(central, crc);
    Put32(central, stored.size());
    Put32(central, data.size());
    Put16(central, name.size());
    for (int k = 0; k < 4; ++k) Put16(central, 0);  // extra, comment, disk, internal attributes
    Put32(central, 0);                              // external attributes
    Put32(central, offset);
    central.insert(central.end(), name.begin(), name.end());
  }
  const std::size_t centralAt = out.size();
  out.insert(out.end(), central.begin(), central.end());
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, members.size());
  Put16(out, members.size());
  Put32(out, central.size());
  Put32(out, centralAt);
  Put16(out, 0);
  return out;
}

}  // namespace geos::test
