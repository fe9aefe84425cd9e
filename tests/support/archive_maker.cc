#include "tests/support/archive_maker.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/runner.h"

namespace geos::test {
namespace {

namespace fs = std::filesystem;

// Writes each member into folder under its own name (made safe for the
// folder: the writers read them from there) and returns those paths.
std::vector<std::string> Stage(const std::string& folder, const Members& members) {
  std::vector<std::string> paths;
  int n = 0;
  for (const auto& [name, bytes] : members) {
    // Numbered names (m0, m1, ...) keep a member called "../x" inside the folder, and two members
    // of one name apart.
    std::string path = folder + "/m" + std::to_string(n++);
    // A trailing slash makes a folder and the member's bytes are ignored; tarfile takes the
    // entry's type from what it finds on disk.
    if (!name.empty() && name.back() == '/') {
      fs::create_directories(path);
    } else {
      WriteBytes(path, bytes);
    }
    paths.push_back(path);
  }
  return paths;
}

// Arguments after kind and output alternate between stored name and staged path. A ZipInfo made by
// hand defaults to stored, so writestr is given the method again; without it the deflated kind
// would not be compressed.
const char kPythonWriter[] = R"(
import sys, tarfile, zipfile
kind, out = sys.argv[1], sys.argv[2]
pairs = list(zip(sys.argv[3::2], sys.argv[4::2]))
if kind.startswith('zip'):
    method = zipfile.ZIP_STORED if kind == 'zip-stored' else zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(out, 'w', method) as z:
        for name, path in pairs:
            if name.endswith('/'):
                z.writestr(zipfile.ZipInfo(name), b'')
            else:
                z.writestr(zipfile.ZipInfo(name), open(path, 'rb').read(), method)
else:
    mode = {'tar': 'w', 'tar.gz': 'w:gz', 'tar.bz2': 'w:bz2', 'tar.xz': 'w:xz'}[kind]
    with tarfile.open(out, mode) as t:
        for name, path in pairs:
            t.add(path, arcname=name, recursive=False)
)";

}  // namespace

bool Installed(const std::string& program) {
  // "command -v" is built into the shell, hence std::system; the name becomes part of a shell line
  // and must be a plain word.
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

const char* ArchiveKindName(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kZip:
      return "zip";
    case ArchiveKind::kZipStored:
      return "zip-stored";
    case ArchiveKind::kTar:
      return "tar";
    case ArchiveKind::kTarGz:
      return "tar.gz";
    case ArchiveKind::kTarBz2:
      return "tar.bz2";
    case ArchiveKind::kTarXz:
      return "tar.xz";
    case ArchiveKind::k7z:
      return "7z";
    case ArchiveKind::kLha:
      return "lha";
  }
  return "?";
}

bool RunPython(const std::string& script, const std::vector<std::string>& args,
               std::string* error) {
  std::vector<std::string> all{"python3", "-c", script};
  all.insert(all.end(), args.begin(), args.end());
  RunResult r = RunProgram("/usr/bin/env", all);
  if (error) *error = r.err;
  return r.exitCode == 0;
}

bool MakeArchive(ArchiveKind kind, const std::string& path, const Members& members) {
  TempDir stage;
  std::vector<std::string> paths = Stage(stage.path(), members);
  std::string archive = fs::absolute(path).string();
  if (kind == ArchiveKind::k7z || kind == ArchiveKind::kLha) {
    // These writers take the names of files in the current folder: each
    // member is staged under its own name, which must then be a plain one.
    std::string program = kind == ArchiveKind::kLha ? "jlha" : Installed("7zz") ? "7zz" : "7z";
    if (!Installed(program)) return false;
    TempDir named;
    std::vector<std::string> args =
        kind == ArchiveKind::kLha ? std::vector<std::string>{program, "a", archive}
                                  : std::vector<std::string>{program, "a", "-bd", "-y", archive};
    for (std::size_t k = 0; k < members.size(); ++k) {
      fs::copy(paths[k], named / members[k].first);
      args.push_back(members[k].first);
    }
    RunResult r = RunProgram("/usr/bin/env", args, {.cwd = named.path()});
    if (r.exitCode != 0) throw std::runtime_error(program + ": " + r.out + r.err);
    return true;
  }
  std::vector<std::string> args{ArchiveKindName(kind), archive};
  for (std::size_t k = 0; k < members.size(); ++k) {
    args.push_back(members[k].first);
    args.push_back(paths[k]);
  }
  std::string error;
  if (!RunPython(kPythonWriter, args, &error)) throw std::runtime_error("python3: " + error);
  return true;
}

}  // namespace geos::test
