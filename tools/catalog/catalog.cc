#include "tools/catalog/catalog.h"

#include <cstdint>
#include <limits>

#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/locale.h"
#include "host/workers.h"
#include "tools/catalog/conversion.h"
#include "tools/catalog/pages.h"
#include "tools/catalog/pictures.h"
#include "tools/catalog/progress.h"
#include "tools/catalog/survey.h"
#include "tools/common/clean_slate.h"

namespace geos::catalog {
namespace {

const UsageScreen kUsage{
    .versionText = "CATALOG  Version 0.3",
    .description = "  Make a web catalogue of GEOS files",
    .languageMark = true,
    .usageLine = "CATALOG [/?] source... [options]",
    .lines = {"  source      disk image, archive, GEOS file or folder",
              "    -O:folder   catalogue folder (catalog)",
              "    /Q          quiet: no progress line"},
};

constexpr const char* kWorkFolder = ".work";  // the workers' outcomes, removed at the end

// The temporary folder of the run, removed unless it became the catalogue;
// a stop signal (Ctrl-C, kill, a hang-up) removes it too, before the run
// ends by that signal (MakeTemporaryFolder watches it).
class Staging {
 public:
  explicit Staging(std::string path) : path_(std::move(path)) {}
  ~Staging() {
    if (placed_) return;
    RemoveTree(path_);
    KeepOnStopSignal();
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  const std::string& Path() const { return path_; }
  void Placed() { placed_ = true; }

 private:
  std::string path_;
  bool placed_ = false;
};

// A folder that may be replaced: none yet, an empty one, or a catalogue
// (its index page is CATALOG's). Anything else is the user's, never ours
// to remove.
bool MayReplace(const std::string& folder) {
  if (!EntryExists(folder)) return true;
  if (!IsFolder(folder)) return false;
  std::optional<FolderEntries> entries = ListFolder(folder);
  if (!entries) return false;
  if (entries->files.empty() && entries->folders.empty()) return true;
  std::unique_ptr<HostFile> index = HostFile::OpenForReading(folder + "/" + kIndexPage);
  if (!index) return false;
  std::vector<uint8_t> head(1024);
  head.resize(index->Read(head));
  return std::string(head.begin(), head.end()).find(kGenerator) != std::string::npos;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void WritePage(const std::string& root, const std::string& name, const std::string& text) {
  if (!WriteWholeFile(root + "/" + name, text)) Fatal("unable to create file " + ShownName(name));
}

std::string OutcomeName(const std::string& root, std::size_t item) {
  return root + "/" + kWorkFolder + "/" + std::to_string(item);
}

void Convert(Survey& survey, const std::string& root, Progress& progress) {
  const std::vector<WorkItem>& items = survey.Items();
  if (items.empty()) return;
  std::vector<Volume>& volumes = survey.Volumes();
  if (!MakeFolder(root + "/" + kWorkFolder)) Fatal("unable to create folder " + ShownName(root));
  // The workers are forked from us: what waits for standard output goes
  // now, or each would write it again.
  FlushOutput();
  progress.Done(0, items.size(), "");
  // A worker that ends by a signal (a converter's crash) stops the run at
  // its item; the run goes on after it, and the item keeps its entry.
  for (std::size_t from = 0; from < items.size();) {
    OrderedOutcome outcome = RunOrdered({
        .items = items.size() - from,
        .jobs = UsableProcessorCount(),
        .work =
            [&](std::size_t i) {
              const WorkItem& item = items[from + i];
              ConvertCatalogFile(root, volumes[item.volume], volumes[item.volume].files[item.file],
                                 OutcomeName(root, from + i));
              return 0;
            },
        .passed =
            [&](std::size_t i) {
              progress.Done(from + i + 1, items.size(), volumes[items[from + i].volume].path);
            },
    });
    if (outcome.writeError != 0) {
      RaiseInternal(kWriteFault, kUnitConsole, static_cast<uint16_t>(outcome.writeError));
    }
    if (outcome.startError != 0) {
      RaiseInternal(kUnknownFault, kUnitProcess, static_cast<uint16_t>(outcome.startError));
    }
    if (outcome.code == 0) break;
    // The item that ended its worker is the first in order without its outcome.
    while (from < items.size() && FileExists(OutcomeName(root, from))) ++from;
    ++from;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    CatalogFile& file = volumes[items[i].volume].files[items[i].file];
    ConversionOutcome got = ReadOutcome(OutcomeName(root, i));
    file.thumbnail = got.thumbnail;
    file.document = got.document;
    file.faults.insert(file.faults.end(), got.messages.begin(), got.messages.end());
    // A worker that ended early made no page to link to.
    if (!FileExists(root + "/" + file.page)) file.page.clear();
  }
  RemoveTree(root + "/" + kWorkFolder);
}

void WritePages(const std::vector<Volume>& volumes, const std::string& root) {
  const std::vector<std::size_t> order = IndexOrder(volumes);
  WritePage(root, kStyleSheet, StyleSheet());
  WritePage(root, kNamesScript, NamesScript(volumes, order));
  for (const Volume& volume : volumes) WritePage(root, volume.page, VolumePage(volume));
  WritePage(root, kIndexPage, IndexPage(volumes, order));
}

// "1 file", "3 files".
std::string CountOf(std::size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// Each fault once, after the run: where, which file, what the suite says.
void ReportFaults(const std::vector<Volume>& volumes) {
  for (std::size_t v : IndexOrder(volumes)) {
    const Volume& volume = volumes[v];
    const std::string where = ShownName(volume.path);
    for (const std::string& fault : volume.faults) PrintErrorLine(where + ": " + fault);
    for (const CatalogFile& file : volume.files) {
      for (const std::string& fault : file.faults) {
        PrintErrorLine(where + ": \"" + file.fields.name + "\": " + fault);
      }
    }
  }
}

}  // namespace

CatalogCommandLine ReadCatalogCommandLine(const std::vector<std::string>& args) {
  CatalogCommandLine cl;
  CommandLineForm form{.usage = &kUsage,
                       .languageOptions = true,
                       .maxPositional = std::numeric_limits<std::size_t>::max()};
  form.option = [&cl](char letter) {
    if (letter != 'Q') return false;
    cl.quiet = true;
    return true;
  };
  form.valueOption = [&cl](char letter, std::string_view value) {
    if (letter != 'O' || value.empty()) return false;
    cl.folder = std::string(value);
    return true;
  };
  cl.sources = ReadCommandLine(form, args);
  cl.folder = WithoutTrailingSlashes(cl.folder);
  return cl;
}

void RunCatalog(const std::vector<std::string>& args) {
  StartCleanSlate();
  CatalogCommandLine cl = ReadCatalogCommandLine(args);
  for (const std::string& source : cl.sources) {
    // Only a folder or a regular file: a pipe would wait for a writer.
    if (!IsFolder(source) && !HostFile::OpenForReading(source)) {
      Fatal("unable to open file " + ShownName(source));
    }
  }
  if (!MayReplace(cl.folder)) Fatal("no catalogue folder " + ShownName(cl.folder));
  std::optional<std::string> made = MakeTemporaryFolder(cl.folder, true);
  if (!made) Fatal("unable to create folder " + ShownName(cl.folder));
  ClearUsageLine();
  Staging staging(*made);
  const std::string& root = staging.Path();
  Progress progress(!cl.quiet && StandardErrorIsTerminal());
  Survey survey(root, {cl.folder, root}, progress);
  for (const std::string& source : cl.sources) survey.AddSource(source);
  Convert(survey, root, progress);
  WritePages(survey.Volumes(), root);
  progress.Clear();
  if (!PutFolderInPlace(root, cl.folder)) Fatal("unable to create folder " + ShownName(cl.folder));
  staging.Placed();
  std::size_t files = 0;
  for (const Volume& v : survey.Volumes()) files += v.files.size();
  Message("Catalogue <" + ShownName(cl.folder + "/" + kIndexPage) +
          ">: " + CountOf(survey.Volumes().size(), "volume") + ", " + CountOf(files, "file"));
  ReportFaults(survey.Volumes());
}

}  // namespace geos::catalog
