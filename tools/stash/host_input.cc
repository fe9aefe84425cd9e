/*
 * Reads host files into memory and unpacks gzip data, and picks extensions out of names.
 * ReadWholeFile reports failure through the flags of its result, UnpackedData through its fault
 * argument.
 */
#include "tools/stash/host_input.h"

#include <cctype>
#include <memory>

#include "archive/gzip.h"
#include "host/files.h"

namespace geos {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string ExtensionOf(std::string_view name) {
  std::size_t slash = name.rfind('/');
  std::string_view rest = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::size_t dot = rest.rfind('.');
  return dot == std::string_view::npos ? std::string() : Upper(rest.substr(dot));
}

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
  // The name must be longer than the extension, so ".gz" alone does not count and cutting the
  // extension off never leaves an empty name.
  return name.size() > kGzipExtension.size() &&
         Upper(name.substr(name.size() - kGzipExtension.size())) == kGzipExtension;
}

std::vector<uint8_t> UnpackedData(std::vector<uint8_t> bytes, std::string& fault) {
  if (!IsGzip(bytes)) return bytes;
  geos::Unpacked data = Gunzip(bytes);
  fault = data.fault;
  return std::move(data.bytes);
}

}  // namespace geos
