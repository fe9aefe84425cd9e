// Host folders, for a tool whose output is a whole folder of files (CATALOG):
// the entries of a folder, a temporary folder beside a target that takes
// the target's name when complete (an old folder of that name goes in the
// same step), making and removing folders. Files inside them are
// host/files.h's. No OS types cross this header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace geos {

// The regular files (symbolic links followed) and the folders (not through
// a symbolic link, so that a walk never loops) of a folder, by name, each
// list in byte order; hidden entries included. Nothing when it cannot be
// read.
struct FolderEntries {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};
std::optional<FolderEntries> ListFolder(const std::string& path);

bool IsFolder(const std::string& path);  // symbolic links followed
// The same file or folder (device and inode), both existing.
bool SameEntry(const std::string& a, const std::string& b);

// A new empty folder in the folder of target, under a hidden name made from
// target's; nothing (errno set) when it cannot be made.
std::optional<std::string> MakeTemporaryFolder(const std::string& target);
bool MakeFolder(const std::string& path);  // false when it cannot be made (errno set)
// Removes the folder and everything in it; false when something stays.
bool RemoveTree(const std::string& path);

// Gives the complete folder `ready` the name `target`: when a folder of
// that name exists, the two are exchanged in one step and the old one is
// removed, so that the target is at every moment either the old folder or
// the new one, whole. False (errno set) when the rename fails; `ready` is
// then left as it is.
bool PutFolderInPlace(const std::string& ready, const std::string& target);

}  // namespace geos
