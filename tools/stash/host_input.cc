#include "tools/stash/host_input.h"

#include <memory>

#include "archive/gzip.h"
#include "frame/text.h"
#include "host/files.h"

namespace geos {

WholeFile ReadWholeFile(const std::string& name) {
  WholeFile whole;
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(name);
  if (!file) return whole;
  whole.opened = true;
  int64_t size = file->Size();
  if (size > kLargestInput) {
    whole.tooLarge = true;
  } else {
    whole.bytes.resize(static_cast<std::size_t>(size));
    // The second resize cuts the buffer to the count Read returned, so a short read leaves no zero
    // bytes at the end.
    whole.bytes.resize(file->Read(whole.bytes));
  }
  file->Close();
  return whole;
}

bool EndsInGz(std::string_view name) {
  return name.size() > kGzipExtension.size() &&
         AsciiUpper(name.substr(name.size() - kGzipExtension.size())) == kGzipExtension;
}

std::vector<uint8_t> UnpackedData(std::vector<uint8_t> bytes, std::string& fault) {
  if (!IsGzip(bytes)) return bytes;
  geos::Unpacked data = Gunzip(bytes);
  fault = data.fault;
  return std::move(data.bytes);
}

}  // namespace geos
