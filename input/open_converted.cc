#include "input/open_converted.h"

#include "archive/pc64.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "input/kinds.h"

namespace geos {
namespace {

Input OpenNamed(const std::string& name) {
  Input input = OpenInput(name, kConvertedFileKinds);
  if (!input.fault.empty()) Fatal(input.fault);
  if (!input.found) Fatal("unable to open file");
  return input;
}

}  // namespace

std::vector<uint8_t> ConvertedBytesOf(Input& input) {
  if (input.Is(kPc64Input)) {
    if (std::optional<Pc64File> file = ReadPc64(input.bytes))
      return {file->data.begin(), file->data.end()};
  }
  return std::move(input.bytes);
}

ConvertedFile OpenConverted(const std::string& given) {
  std::string name = DefaultExtension(given, ".CVT");
  Input input = OpenNamed(name);
  std::vector<uint8_t> bytes = ConvertedBytesOf(input);
  return ConvertedFile(name, std::move(bytes), std::move(input.host));
}

ConvertedFile OpenKeptConverted(const std::string& given) {
  std::string name = DefaultExtension(given, ".CVT");
  Input input = OpenNamed(name);
  std::vector<uint8_t> bytes = ConvertedBytesOf(input);
  return ConvertedFile::OpenKept(name, std::move(bytes), std::move(input.host));
}

ConvertedFile OpenConvertedHeader(const std::string& given) {
  std::string name = DefaultExtension(given, ".CVT");
  Input input = OpenNamed(name);
  std::vector<uint8_t> bytes = ConvertedBytesOf(input);
  return ConvertedFile::OpenHeader(name, std::move(bytes), std::move(input.host));
}

}  // namespace geos
