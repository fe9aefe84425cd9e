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
// target's; nothing (errno set) when it cannot be made. With removeOnStop
// it is watched as RemoveOnStopSignal (below) watches it from the moment
// it exists.
std::optional<std::string> MakeTemporaryFolder(const std::string& target,
                                               bool removeOnStop = false);
bool MakeFolder(const std::string& path);  // false when it cannot be made (errno set)
// Removes the folder and everything in it; false when something stays.
bool RemoveTree(const std::string& path);

// A folder this run is building (a temporary folder from above) that a
// stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT; one that is ignored stays
// ignored) removes with everything in it, before the run ends by that
// signal as it would have without it. One folder at a time; the processes
// forked from this one (workers, RunOrdered) leave it to this one. It is
// kept again from PutFolderInPlace on, or from KeepOnStopSignal on.
// False when it cannot be watched (a path too long): it is then left
// behind by a signal.
bool RemoveOnStopSignal(const std::string& path);
void KeepOnStopSignal();

// Gives the complete folder `ready` the name `target`: when a folder of
// that name exists, the two are exchanged in one step and the old one is
// removed, so that the target is at every moment either the old folder or
// the new one, whole. Stop signals wait until it is done. False (errno
// set) when the rename fails; `ready` is then left as it is (and still
// removed by a stop signal when it was watched).
bool PutFolderInPlace(const std::string& ready, const std::string& target);

}  // namespace geos
