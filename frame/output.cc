#include "frame/output.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "frame/failure.h"

namespace geos {
namespace {

OutputSink sink;
std::string pending;
// The character set of text on standard output, decided when the first
// text goes out; a sink of a test gets the bytes as composed.
std::optional<Charset> textCharset;
constexpr std::size_t kFlushAt = 1 << 16;
bool lineOpen = false;

// Diagnostics: where they go and in which set, decided at the first one.
OutputSink errorSink;
std::optional<Charset> errorCharset;
bool streamsShared = false;

void NoteLineEnd(std::string_view bytes) {
  // An empty write leaves the state of the line as it was.
  if (!bytes.empty()) lineOpen = bytes.back() != '\n';
}

bool standardOutputClosed = false;

bool WriteToStdout(std::string_view bytes) {
  if (standardOutputClosed) {
    errno = EPIPE;
    return false;
  }
  std::size_t done = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  if (done != bytes.size()) return false;
  return std::fflush(stdout) == 0;
}

// Standard error is unbuffered: the line leaves in one write. What it
// cannot take is dropped (see WriteDiagnostic).
void WriteToStderr(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
  std::clearerr(stderr);
}

CharsetChooser standardOutputChooser;
CharsetChooser standardErrorChooser;

Charset StandardOutputCharset() {
  if (standardOutputChooser) return standardOutputChooser();
  return ChooseCharset(StandardOutputChoice(), false, false);
}

Charset StandardErrorCharset() {
  if (standardErrorChooser) return standardErrorChooser();
  return ChooseCharset(StandardErrorChoice(), false, false);
}

// A test's one sink stands for a terminal that shows both streams.
bool ErrorsFollowOutput() { return !errorSink && sink; }

void Append(std::string_view bytes) {
  NoteLineEnd(bytes);
  pending.append(bytes);
  if (pending.size() >= kFlushAt) FlushOutput();
}

void AppendText(std::string_view text) {
  // Makes sure textCharset is set before it is dereferenced below.
  OutputCharset();
  NoteLineEnd(text);
  AppendInCharset(pending, text, *textCharset);
  if (pending.size() >= kFlushAt) FlushOutput();
}

}  // namespace

void WriteText(std::string_view text) { AppendText(text); }

void WriteLine(std::string_view text) {
  AppendText(text);
  Append("\n");
}

void WriteBytes(std::span<const uint8_t> bytes) {
  Append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteDiagnostic(std::string_view text) {
  std::optional<InternalFailure> failed;
  try {
    FlushOutput();
  } catch (const InternalFailure& failure) {
    failed = failure;
  }
  bool shared = streamsShared || ErrorsFollowOutput();
  std::string bytes;
  if (shared && lineOpen) bytes += '\n';
  AppendInCharset(bytes, text, ErrorCharset());
  bytes += '\n';
  if (shared) lineOpen = false;
  if (errorSink) {
    (void)errorSink(bytes);
  } else if (sink) {
    (void)sink(bytes);
  } else {
    WriteToStderr(bytes);
  }
  if (failed) throw *failed;
}

void SetOutputCharset(Charset charset) { textCharset = charset; }

Charset OutputCharset() {
  if (!textCharset) textCharset = sink ? Charset::kCp437 : StandardOutputCharset();
  return *textCharset;
}

void SetErrorCharset(Charset charset) { errorCharset = charset; }

Charset ErrorCharset() {
  if (!errorCharset) {
    errorCharset = errorSink || sink ? Charset::kCp437 : StandardErrorCharset();
  }
  return *errorCharset;
}

void SetStandardOutputCharsetChooser(CharsetChooser chooser) {
  standardOutputChooser = std::move(chooser);
}

void SetStandardErrorCharsetChooser(CharsetChooser chooser) {
  standardErrorChooser = std::move(chooser);
}

void SetStandardStreamsShared(bool shared) { streamsShared = shared; }

void FlushOutput() {
  if (pending.empty()) return;
  std::string bytes;
  // Emptied before the write, so that bytes that failed are not sent again by the next flush.
  bytes.swap(pending);
  errno = 0;
  bool ok = sink ? sink(bytes) : WriteToStdout(bytes);
  if (!ok) {
    // Saved first, since the next call may change errno.
    int err = errno;
    std::clearerr(stdout);
    RaiseInternal(kWriteFault, kUnitConsole, static_cast<uint16_t>(err));
  }
}

void SetOutputSink(OutputSink newSink) {
  pending.clear();
  lineOpen = false;
  sink = std::move(newSink);
  textCharset.reset();
  if (!errorSink) errorCharset.reset();
}

void SetErrorSink(OutputSink newSink) {
  errorSink = std::move(newSink);
  errorCharset.reset();
}

void SetStandardOutputClosed() { standardOutputClosed = true; }

void DiscardPendingOutput() { pending.clear(); }

bool OutputLineOpen() { return lineOpen; }

void NoteLineEnded() { lineOpen = false; }

}  // namespace geos
