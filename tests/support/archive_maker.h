// Makes archives for tests with writers independent of ours: Python's
// zipfile and tarfile, 7-Zip and jlha when installed. Members are given as
// names and bytes; names are stored exactly as given ("../x" included).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos::test {

using Members = std::vector<std::pair<std::string, Bytes>>;

// zip (deflated), zip-stored, tar, tar.gz, tar.bz2, tar.xz: Python;
// 7z: 7zz or 7z; lha: jlha. Names ending in "/" are directories.
enum class ArchiveKind { kZip, kZipStored, kTar, kTarGz, kTarBz2, kTarXz, k7z, kLha };
const char* ArchiveKindName(ArchiveKind kind);

// False (and nothing made) when the kind's writer is not installed; a
// writer that fails throws, which fails the test.
bool MakeArchive(ArchiveKind kind, const std::string& path, const Members& members);

// True when the program is found on PATH.
bool Installed(const std::string& program);

// Runs python3 with the script and arguments; true when it succeeded.
bool RunPython(const std::string& script, const std::vector<std::string>& args,
               std::string* error = nullptr);

}  // namespace geos::test
