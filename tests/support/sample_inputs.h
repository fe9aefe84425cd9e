// The large inputs the whole-run timings and the in-process benchmarks share,
// built once here so that both time the same bytes; tests/sample's
// make_sample writes them for the timing scripts.
#pragma once

#include <string>

#include "tests/support/disk_builder.h"

namespace geos::test {

// A GEOS disk of 1571 size, nearly full: 40 VLIR documents, 40 sequential
// GEOS files and 40 plain programs, about ten blocks each.
DiskBuilder FullDisk1571();

// `count` converted files PIC0000.CVT, PIC0001.CVT, ... in dir: block 0 with
// the signature, an info block of GEOS type 7 and class "Paint Image V1.1",
// one empty block; what DISPATCH reads of each file and nothing more.
void WritePaintHeaders(const std::string& dir, int count);

}  // namespace geos::test
