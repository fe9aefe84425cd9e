// The one converted file that CHAINLEN and CHAINMAP read, named on their
// command line, with /K for what YANK kept of a damaged file: such a file
// has no signature, so that nothing else takes it for whole.
#pragma once

#include <string>
#include <vector>

#include "cvt/reader.h"
#include "frame/run.h"
#include "input/open_converted.h"

namespace geos {

struct NamedConverted {
  std::string name;  // as typed, without a default extension
  ConvertedFile file;
};

inline NamedConverted OpenConvertedArgument(const UsageScreen& usage,
                                            const std::vector<std::string>& args) {
  bool kept = false;
  std::vector<std::string> positional = ReadCommandLine({.usage = &usage,
                                                         .option =
                                                             [&](char letter) {
                                                               if (letter != 'K') return false;
                                                               kept = true;
                                                               return true;
                                                             }},
                                                        args);
  const std::string& name = positional[0];
  return {name, kept ? OpenKeptConverted(name) : OpenConverted(name)};
}

}  // namespace geos
