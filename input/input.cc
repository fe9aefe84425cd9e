#include "input/input.h"

#include <algorithm>

#include "frame/failure.h"
#include "host/files.h"

namespace geos {

Input::Input() = default;
Input::Input(Input&&) noexcept = default;
Input& Input::operator=(Input&&) noexcept = default;
// The members first: an archive may read from the host file.
Input::~Input() { members.reset(); }

InputSource::InputSource(HostFile& file) : file_(&file), size_(file.Size()) {
  start_.resize(static_cast<std::size_t>(std::min<int64_t>(size_, kLook)));
  start_.resize(ReadAt(0, start_));
}

InputSource::InputSource(std::vector<uint8_t> bytes)
    : bytes_(std::move(bytes)), size_(static_cast<int64_t>(bytes_.size())) {
  start_.assign(bytes_.begin(),
                bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(bytes_.size(), kLook)));
}

std::size_t InputSource::ReadAt(int64_t at, std::span<uint8_t> into) {
  if (!file_) {
    if (at < 0 || at >= size_) return 0;
    std::size_t n = std::min(into.size(), bytes_.size() - static_cast<std::size_t>(at));
    std::copy_n(bytes_.begin() + at, n, into.begin());
    return n;
  }
  std::optional<std::size_t> got = file_->ReadAt(at, into);
  if (!got) RaiseInternal(kReadFault, kUnitFiles, 0);
  return *got;
}

bool InputSource::ReadWhole(Input& input) {
  input.size = size_;
  if (size_ > static_cast<int64_t>(kMaxInputBytes)) {
    input.fault = kInputTooLarge;
    input.tooLarge = true;
    return false;
  }
  if (!file_) {
    input.bytes = std::move(bytes_);
    return true;
  }
  // The start was read for the bids already: only the rest is read.
  input.bytes.resize(static_cast<std::size_t>(size_));
  std::copy(start_.begin(), start_.end(), input.bytes.begin());
  std::span<uint8_t> rest = std::span(input.bytes).subspan(start_.size());
  input.bytes.resize(start_.size() + ReadAt(static_cast<int64_t>(start_.size()), rest));
  input.size = static_cast<int64_t>(input.bytes.size());
  return true;
}

void TellApart(InputSource& source, InputKinds kinds, Input& input) {
  for (const InputKind* kind : kinds) {
    if (kind->bids(source) && kind->handOver(source, kinds, input)) return;
  }
  input.kind = nullptr;
  source.ReadWhole(input);
}

Input TellInput(std::unique_ptr<HostFile> file, InputKinds kinds) {
  Input input;
  if (!file) return input;
  input.found = true;
  input.name = file->Name();
  input.writable = MayBeWritten(input.name);
  InputSource source(*file);
  input.host = std::move(file);
  TellApart(source, kinds, input);
  return input;
}

Input OpenInput(const std::string& name, InputKinds kinds) {
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(name);
  if (!file && !name.empty() && name.back() != '.') file = HostFile::OpenForReading(name + ".GZ");
  return TellInput(std::move(file), kinds);
}

Input TellInputBytes(const std::string& name, std::vector<uint8_t> bytes, InputKinds kinds) {
  Input input;
  input.found = true;
  input.name = name;
  InputSource source(std::move(bytes));
  TellApart(source, kinds, input);
  return input;
}

}  // namespace geos
