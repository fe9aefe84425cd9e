#include "tools/prosout/output_form.h"

#include <array>

#include "frame/text.h"
#include "tools/prosout/html_writer.h"
#include "tools/prosout/rtf_writer.h"
#include "tools/prosout/text_writer.h"

namespace geos {
namespace {

struct FormName {
  std::string_view extension;  // upper case, with its dot
  OutputForm form;
};
// Compared exactly with an extension already in upper case, so a new entry must be in upper case
// with its dot.
constexpr std::array<FormName, 3> kFormNames{{
    {".HTML", OutputForm::kHtml},
    {".HTM", OutputForm::kHtml},
    {".RTF", OutputForm::kRtf},
}};

}  // namespace

OutputForm FormOfName(std::string_view name) {
  const std::string extension = UpperExtension(name);
  for (const FormName& f : kFormNames) {
    if (f.extension == extension) return f.form;
  }
  return OutputForm::kText;
}

std::unique_ptr<DocumentWriter> MakeWriter(OutputForm form, const std::string& outputName,
                                           bool verbose) {
  switch (form) {
    case OutputForm::kHtml:
      return std::make_unique<HtmlWriter>(outputName);
    case OutputForm::kRtf:
      return std::make_unique<RtfWriter>(outputName);
    // Plain text, the one form that takes verbose.
    default:
      return std::make_unique<PlainTextWriter>(outputName, verbose);
  }
}

}  // namespace geos
