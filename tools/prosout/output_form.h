// PROSOUT's output forms: which form an output name asks for and the writer
// of each form. The one place that knows every writer; the decoder knows
// only their interface (document_writer.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tools/prosout/document_writer.h"

namespace geos {

enum class OutputForm : uint8_t { kText, kHtml, kRtf };

// The form an output name asks for: ".html" or ".htm" HTML, ".rtf" RTF (any
// letter case), anything else (standard output too) plain text.
OutputForm FormOfName(std::string_view name);

std::unique_ptr<DocumentWriter> MakeWriter(OutputForm form, const std::string& outputName,
                                           bool verbose);

}  // namespace geos
