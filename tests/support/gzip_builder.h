// Builds gzip data for tests with zlib's own writer: one member of any
// bytes, at any level; tests join members, cut them or flip their bytes.
#pragma once

#include "tests/support/cvt_builder.h"

namespace geos::test {

Bytes GzipMember(const Bytes& data, int level = 6);
Bytes Joined(std::initializer_list<Bytes> parts);

}  // namespace geos::test
