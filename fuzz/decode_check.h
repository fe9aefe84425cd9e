// A converted text file through PROSOUT's decoder and one of its writers,
// shared by the PROSOUT target (any chains) and the PROSIN targets (what
// PROSIN writes must be read back whole).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/output.h"
#include "tools/prosout/document_writer.h"

namespace geos::fuzz {

// Decodes the document in file, named name, into writer, with what the
// writer writes handed to sink; returns the run's exit code. What an
// abandoned document still holds (the head of an HTML page, held text)
// goes out as in a failed run: into the silent sink, not stdout.
int DecodeDocument(const std::string& name, const std::vector<uint8_t>& file,
                   DocumentWriter& writer, const OutputSink& sink);

// Traps unless PROSOUT's decoder reads the document PROSIN wrote without an
// error, in German or not, into the text layout or HTML.
void ExpectReadBack(const std::vector<uint8_t>& file, bool german, bool html);

}  // namespace geos::fuzz
