#include "fuzz/decode_check.h"

#include <memory>
#include <optional>

#include "cvt/reader.h"
#include "frame/text.h"
#include "fuzz/fuzz.h"
#include "tools/prosout/document.h"
#include "tools/prosout/output_form.h"

namespace geos::fuzz {

int DecodeDocument(const std::string& name, const std::vector<uint8_t>& file,
                   DocumentWriter& writer, const OutputSink& sink) {
  std::optional<ConvertedFile> converted;
  std::optional<DocumentDecoder> document;
  const int code = RunQuietly([&] {
    SetOutputSink(sink);
    converted.emplace(name, file);
    document.emplace(*converted);
    document->StartDocument(writer);
    document->ConvertDocument();
    document->EndDocument();
    converted->Close();
    FlushOutput();
  });
  if (document) RunQuietly([&] { document->AbandonDocument(); });
  return code;
}

void ExpectReadBack(const std::vector<uint8_t>& file, bool german, bool html) {
  StartLanguage();
  if (german) SetLanguage(kGerman);
  std::unique_ptr<DocumentWriter> writer =
      MakeWriter(html ? OutputForm::kHtml : OutputForm::kText, "", false);
  const int code = DecodeDocument("FUZZ.CVT", file, *writer, [](std::string_view) { return true; });
  if (code != 0) __builtin_trap();
}

}  // namespace geos::fuzz
