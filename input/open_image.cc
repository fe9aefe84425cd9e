#include "input/open_image.h"

#include <utility>

#include "frame/text.h"
#include "host/files.h"
#include "input/kinds.h"

namespace geos {

namespace {

std::optional<DiskImage> OpenPartition(Input& input, int number, std::string& fault) {
  std::optional<CmdTable> table = CmdTableOf(input);
  if (!table) {
    fault = "neither c1541 nor c1571 image [size]";
    return std::nullopt;
  }
  if (!table->fault.empty()) {
    fault = table->fault;
    return std::nullopt;
  }
  const CmdPartition* partition =
      number == kDefaultPartition ? table->Default() : table->Find(number);
  if (!partition) {
    if (number == kDefaultPartition) {
      fault = "no partition to read [none of a type the suite reads]";
    } else if (table->layout.kind == CmdKind::kDnp) {
      fault = "no partition " + FormatDecimal(number, 0) + " [a DNP image is partition 1]";
    } else {
      fault = "no partition " + FormatDecimal(number, 0);
    }
    return std::nullopt;
  }
  return OpenCmdPartition(input.name, std::move(input.bytes), *table, *partition, !input.writable,
                          fault, std::move(input.host));
}

}  // namespace

std::optional<CmdTable> CmdTableOf(const Input& input) {
  if (!input.Is(kCmdImageInput)) return std::nullopt;
  std::optional<CmdLayout> layout = CmdLayoutOf(input.bytes);
  if (!layout) return std::nullopt;
  return ReadCmdTable(*layout, input.bytes);
}

std::optional<DiskImage> OpenDiskImageOf(Input& input, std::string& fault, int partition) {
  fault.clear();
  if (!input.found) {
    fault = "open file";
    return std::nullopt;
  }
  // A file larger than any input is no image either.
  if (input.tooLarge) {
    fault = "neither c1541 nor c1571 image [size]";
    return std::nullopt;
  }
  if (!input.fault.empty()) {
    fault = input.fault;
    return std::nullopt;
  }
  if (input.Is(kCmdImageInput)) return OpenPartition(input, partition, fault);
  if (partition != kDefaultPartition) {
    fault = "no partitions on this image [-D:n is for CMD images]";
    return std::nullopt;
  }
  if (input.Is(kGcrImageInput)) {
    return DiskImage::FromGcr(input.name, DecodeGcrImage(input.bytes), !input.writable, fault,
                              std::move(input.host));
  }
  // An image is only ever read; " RO" says what its permissions say (of
  // the gzip file, for an image unpacked from one).
  return DiskImage::FromBytes(input.name, std::move(input.bytes), !input.writable, fault,
                              std::move(input.host));
}

std::optional<DiskImage> OpenDiskImageInput(const std::string& name, std::string& fault,
                                            int partition) {
  Input input = OpenInput(DefaultExtension(name, ".D64"), kDiskImageKinds);
  return OpenDiskImageOf(input, fault, partition);
}

}  // namespace geos
