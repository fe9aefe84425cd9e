// The conversion of one GEOS file of the catalogue, run in a worker
// process: the suite's converters called on its converted file (a geoPaint
// document or a photo scrap as a PNG, an album's pages, a text document as
// PROSOUT's HTML with its pictures, a font as FONTOUT's specimen and BDF
// files), then the file's own page; what the converters said is caught and
// comes back, with the names of what was made, through a small outcome
// file that the run reads when the worker is done. The walk that finds the
// files is survey.h's.
#pragma once

#include <string>
#include <vector>

#include "tools/catalog/collection_model.h"

namespace geos::catalog {

struct ConversionOutcome {
  std::string thumbnail;              // relative to the catalogue; "" for none
  std::string document;               // PROSOUT's page, relative; "" for none
  std::vector<std::string> messages;  // what the suite said, host text
};

// Converts the file and writes its page (file.page) and the outcome file;
// never throws: every failure becomes a message of the outcome.
void ConvertCatalogFile(const std::string& root, const Volume& volume, const CatalogFile& file,
                        const std::string& outcomeName);

// The outcome a worker left; a missing or unreadable outcome file is a
// message of its own (the worker ended before it could write it).
ConversionOutcome ReadOutcome(const std::string& outcomeName);

}  // namespace geos::catalog
