// YANK on the directories of a CMD native partition: the subdirectory a
// path of names leads to from the root (-D:n/DIR/SUB), and the tree of
// subdirectories that /L shows below each one. The header blocks of the
// subdirectories and the partition's layout are disk/native.h's; the walk
// of one directory disk/directory.h's.
#pragma once

#include <string>
#include <vector>

#include "disk/directory.h"
#include "disk/image.h"
#include "tools/yank/geos_name.h"

namespace geos {

// Subdirectories nest no deeper than this: a deeper tree is listed down to
// here (a tree of real disks never comes near it).
inline constexpr int kMaxDirectoryDepth = 64;

// The header of the directory that path names, one name a level, from the
// directory of root: each name as /L shows it, exactly, else ignoring the
// case of ASCII letters (the first such). Fatal when a name is not there
// ("no directory GAMES"), names a file ("GAMES is no directory"), when the
// image has no subdirectories ("no directories on a 1581 disk [only native
// partitions have them]") or when a header block cannot be read.
DiskHeader FindDirectory(const DiskImage& image, const DiskHeader& root,
                         const std::vector<std::string>& path);

// Lists every entry of the subdirectory that entry (of the directory of
// parent) is, indented by two blanks a level from depth on, and below each
// subdirectory its own tree. A subdirectory of a GEOS directory holds GEOS
// files (also when its header lacks the mark), here and in FindDirectory.
// A subdirectory met a second time (the links loop) or beyond
// kMaxDirectoryDepth, or whose header cannot be read, gets an ERROR line
// instead of its entries, and the listing goes on.
void ListSubdirectoryTree(const DiskImage& image, const DiskHeader& parent, const DirEntry& entry,
                          int depth);

}  // namespace geos
