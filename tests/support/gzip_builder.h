// Builds gzip data for tests with zlib's own writer: one member of any
// bytes, at any level; tests join members, cut them or flip their bytes.
// Also small zip files, their data deflated by zlib.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos::test {

Bytes GzipMember(const Bytes& data, int level = 6);
Bytes Joined(std::initializer_list<Bytes> parts);

}  // namespace geos::test

namespace geos::test {

// A zip file of the members (name and bytes), each stored or deflated, with
// its central directory: small seeds for the archive fuzz target, built
// without another program.
Bytes ZipFile(const std::vector<std::pair<std::string, Bytes>>& members, bool deflate = true);

}  // namespace geos::test
