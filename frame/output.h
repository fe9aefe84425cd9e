// Checked writing to standard output, where every message, usage screen and
// report of the suite goes. A failed write is an internal failure; the sink
// can be replaced so that tests capture the output or make it fail.
// Text is composed in code page 437 and leaves in the character set that
// frame/charset.h chooses for standard output; bytes leave as they are.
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

// The sink takes bytes and returns false when it cannot write them (errno
// set). The default writes to file descriptor 1 through a buffer.
using OutputSink = std::function<bool(std::string_view)>;
void SetOutputSink(OutputSink sink);  // empty: back to standard output
// The set of the text written from now on, instead of the one chosen at the
// first text (replacing the sink chooses again; a test's sink: code page 437).
void SetOutputCharset(Charset charset);
// The set of text on standard output: the one chosen, or chosen now.
Charset OutputCharset();
// Says which set text on standard output gets, asked when the first text goes
// out (so a run that writes none asks nothing). A tool's start installs the
// one that asks the host about the terminal and its locale; without one,
// standard output counts as no terminal (GEOS_CHARSET still holds).
using CharsetChooser = std::function<Charset()>;
void SetStandardOutputCharsetChooser(CharsetChooser chooser);
// Standard output was closed when the run began (the host holds its number
// with /dev/null, so that no file of the tool takes it): every write to it
// fails as into a closed pipe, and the run does not end as a success.
void SetStandardOutputClosed();
void DiscardPendingOutput();  // after a failed write, before the last words
// True when what was written last did not end its line (a progress line, a
// prompt): the last words of a run that fails then begin a line of their own.
bool OutputLineOpen();

}  // namespace geos
