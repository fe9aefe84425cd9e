// Checked writing to standard output, where the run's report goes (the
// lines each tool prints per file, listings, pages, dumps, the usage screen
// asked for), and writing of diagnostics to standard error: FATAL, ERROR and
// WARNING lines and the usage line after a FATAL, so that no message ever
// lands in the data a run writes to standard output. A failed write to
// standard output is an internal failure; the sinks can be replaced so that
// tests capture the streams or make them fail.
// Text is composed in code page 437 and leaves in the character set that
// frame/charset.h chooses for each stream; bytes leave as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "frame/charset.h"

namespace geos {

void WriteText(std::string_view text);            // no line end
void WriteLine(std::string_view text = {});       // text and "\n"
void WriteBytes(std::span<const uint8_t> bytes);  // binary: never converted
void FlushOutput();  // raises an internal failure when the bytes cannot be written

// A diagnostic: the text (one line, or the lines of a FATAL and its usage
// line) and "\n" on standard error. What waits for standard output goes out
// first, so that where both streams show in one place (a terminal, "2>&1")
// the lines come in the order they were written, and a line left open there
// (a progress line, a prompt) is ended before the diagnostic begins; where
// the streams go to different places, standard output's bytes stay exactly
// as written. A diagnostic that cannot be written is lost without a word and
// changes neither the run nor its exit code: there is no other place to say
// so, and stopping would lose the work still to come. A failed flush of
// standard output still raises its internal failure, after the diagnostic.
void WriteDiagnostic(std::string_view text);

// The sink takes bytes and returns false when it cannot write them (errno
// set). The default writes to file descriptor 1 through a buffer.
using OutputSink = std::function<bool(std::string_view)>;
void SetOutputSink(OutputSink sink);  // empty: back to standard output
// Where diagnostics go instead of file descriptor 2. Without one of their
// own they go into the output sink while there is one, as on a terminal
// that shows both streams (a test that captures one string reads both).
void SetErrorSink(OutputSink sink);  // empty: back to standard error
// The set of the text written from now on, instead of the one chosen at the
// first text (replacing the sink chooses again; a test's sink: code page 437).
void SetOutputCharset(Charset charset);
// The set of text on standard output: the one chosen, or chosen now.
Charset OutputCharset();
// The same two for diagnostics on standard error.
void SetErrorCharset(Charset charset);
Charset ErrorCharset();
// Says which set text on standard output gets, asked when the first text goes
// out (so a run that writes none asks nothing). A tool's start installs the
// one that asks the host about the terminal and its locale; without one,
// standard output counts as no terminal (GEOS_CHARSET still holds).
using CharsetChooser = std::function<Charset()>;
void SetStandardOutputCharsetChooser(CharsetChooser chooser);
// The same for standard error, asked at the first diagnostic.
void SetStandardErrorCharsetChooser(CharsetChooser chooser);
// Standard output and error go to one place (one file or pipe, or both a
// terminal): a line left open on standard output is ended on standard error
// before a diagnostic. A tool's start asks the host.
void SetStandardStreamsShared(bool shared);
// Standard output was closed when the run began (the host holds its number
// with /dev/null, so that no file of the tool takes it): every write to it
// fails as into a closed pipe, and the run does not end as a success.
void SetStandardOutputClosed();
void DiscardPendingOutput();  // after a failed write, before the last words
// True when what was written last did not end its line (a progress line, a
// prompt).
bool OutputLineOpen();
// The line was ended where the frame does not see it: on the terminal, the
// echo of a line typed at a prompt.
void NoteLineEnded();

}  // namespace geos
