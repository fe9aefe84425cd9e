#include "tools/catalog/conversion.h"

#include <algorithm>
#include <new>

#include "cvt/album_names.h"
#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "host/folders.h"
#include "input/open_converted.h"
#include "picture/picture_png.h"
#include "tools/catalog/html_text.h"
#include "tools/catalog/pages.h"
#include "tools/catalog/pictures.h"
#include "tools/fontout/font_export.h"
#include "tools/prosout/document.h"
#include "tools/prosout/output_form.h"

namespace geos::catalog {
namespace {

constexpr const char* kRoot = "../";  // a file's page lies in its volume's folder

// What a conversion made, relative to the catalogue.
struct Made {
  std::vector<std::string> pictures;  // shown on the page, the first as the thumbnail
  std::vector<std::string> pictureTitles;
  std::string document;                // PROSOUT's page
  std::vector<std::string> downloads;  // BDF files
  std::vector<std::string> messages;
};

// The name without the folder, for a link from a page in that folder.
std::string Leaf(const std::string& relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// The lines a converter printed, without the frame's prefixes.
void TakeLines(std::vector<std::string>& messages, const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    for (const char* prefix : {"FATAL: ", "ERROR: ", "WARNING: "}) {
      if (line.rfind(prefix, 0) == 0) line.erase(0, std::string_view(prefix).size());
    }
    if (!line.empty()) messages.push_back(line);
  }
}

void Picture(Made& made, const std::string& root, const std::string& name,
             const std::vector<uint8_t>& png, const std::string& title) {
  if (png.empty()) return;
  if (!WriteWholeFile(root + "/" + name, png)) {
    made.messages.push_back("unable to create file " + ShownName(Leaf(name)));
    return;
  }
  made.pictures.push_back(name);
  made.pictureTitles.push_back(title);
}

std::string TwoDigits(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

void ConvertAlbum(Made& made, const std::string& root, const CatalogFile& file,
                  ConvertedFile& cvt) {
  AlbumNames names = ReadAlbumNames(cvt);
  std::size_t index = 0;
  for (int chain = 0; chain < cvt::kChains; ++chain) {
    if (chain == names.chain || cvt.ChainSize(chain) <= 0) continue;
    PicturePng png = EncodePicturePng(static_cast<uint8_t>(chain), cvt.CopyChain(chain));
    std::string title = "page " + std::to_string(index + 1);
    if (std::optional<std::string> name = names.NameOf(index))
      title += ": " + GeosStringToText(*name);
    ++index;
    if (!png.fault.empty()) {
      made.messages.push_back(png.fault);
      continue;
    }
    Picture(made, root, file.base + ".p" + TwoDigits(chain) + ".png", png.png, title);
  }
}

void ConvertDocumentFile(Made& made, const std::string& root, const CatalogFile& file,
                         ConvertedFile& cvt) {
  const std::string page = file.base + ".doc.html";
  std::unique_ptr<DocumentWriter> writer = MakeWriter(OutputForm::kHtml, root + "/" + page, false);
  DocumentDecoder document(cvt);
  try {
    document.StartDocument(*writer);
    document.ConvertDocument();
    document.EndDocument();
  } catch (const ToolExit&) {
    // What was read stays readable, unfinished, as PROSOUT leaves it.
    document.AbandonDocument();
    if (FileExists(root + "/" + page)) made.document = page;
    throw;
  }
  made.document = page;
}

void ConvertFontFile(Made& made, const std::string& root, const CatalogFile& file) {
  try {
    ConvertedFile cvt = OpenConverted(root + "/" + file.download);
    ExportFont(cvt, ExportKind::kPng, root + "/" + file.base + ".png");
  } catch (const ToolExit& exit) {
    // A damaged size: reported, and the sound sizes are in the picture.
    TakeLines(made.messages, exit.lines);
  }
  if (FileExists(root + "/" + file.base + ".png")) {
    made.pictures.push_back(file.base + ".png");
    made.pictureTitles.push_back("specimen");
  }
  try {
    ConvertedFile cvt = OpenConverted(root + "/" + file.download);
    ExportFont(cvt, ExportKind::kBdf, root + "/" + file.base + ".bdf");
  } catch (const ToolExit& exit) {
    // A damaged size ends the export after the sound ones are written.
    TakeLines(made.messages, exit.lines);
  }
  const std::string folder = file.base.substr(0, file.base.rfind('/'));
  const std::string prefix = Leaf(file.base) + ".";
  if (std::optional<FolderEntries> entries = ListFolder(root + "/" + folder)) {
    for (const std::string& name : entries->files) {
      if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".bdf")
        made.downloads.push_back(folder + "/" + name);
    }
  }
}

void Convert(Made& made, const std::string& root, const CatalogFile& file) {
  if (file.conversion == Conversion::kNone) return;
  if (file.conversion == Conversion::kFont) {
    ConvertFontFile(made, root, file);
    return;
  }
  ConvertedFile cvt = OpenConverted(root + "/" + file.download);
  switch (file.conversion) {
    case Conversion::kPainting: {
      std::string fault;
      std::vector<uint8_t> png = PaintingPng(cvt, made.messages, fault);
      if (!fault.empty()) made.messages.push_back(fault);
      Picture(made, root, file.base + ".png", png, "picture");
      break;
    }
    case Conversion::kScrap: {
      PicturePng png = EncodePicturePng(0, cvt.CopyChain(0));
      if (!png.fault.empty()) made.messages.push_back(png.fault);
      Picture(made, root, file.base + ".png", png.png, "picture");
      break;
    }
    case Conversion::kAlbum:
      ConvertAlbum(made, root, file, cvt);
      break;
    case Conversion::kDocument:
      ConvertDocumentFile(made, root, file, cvt);
      break;
    default:
      break;
  }
}

std::string Row(const std::string& label, const std::string& valueHtml) {
  if (valueHtml.empty()) return "";
  return "<tr><th>" + label + "</th><td>" + valueHtml + "</td></tr>\n";
}

std::string FilePage(const Volume& volume, const CatalogFile& file, const Made& made,
                     const std::vector<std::string>& faults) {
  const ListingFields& l = file.fields;
  std::string out = PageStart(HostTextHtml(l.name) + " &#8211; " + EscapeHtml(volume.path), kRoot);
  out += "<nav><a href=\"" + UrlPath(std::string(kRoot) + kIndexPage) +
         "\">Catalogue</a><a href=\"" + UrlPath(kRoot + volume.page) + "\">" +
         EscapeHtml(volume.path) + "</a></nav>\n";
  out += "<header><h1>";
  if (file.hasIcon) {
    out += "<img class=\"icon huge\" src=\"" + UrlPath(Leaf(file.icon)) +
           "\" width=\"24\" height=\"21\" alt=\"icon\"> ";
  }
  out += HostTextHtml(l.name) + "</h1></header>\n<table class=\"info\">\n";
  out += Row("Class", HostTextHtml(l.geosClass));
  out += Row("Author", HostTextHtml(file.author));
  out += Row("Application", HostTextHtml(file.application));
  out += Row("Date", HostTextHtml(l.date));
  out += Row("GEOS type", HostTextHtml(l.geosType));
  out += Row("Structure", HostTextHtml(l.structure));
  out += Row("Type", HostTextHtml(l.cbmType));
  out += Row("Blocks", HostTextHtml(l.blocks));
  if (!file.description.empty()) {
    std::string text;
    for (char c : HostTextHtml(file.description))
      text += c == '\n' ? std::string("<br>") : std::string(1, c);
    out += Row("Description", text);
  }
  out += "</table>\n";
  if (!faults.empty()) {
    out += "<ul class=\"faults\">";
    for (const std::string& fault : faults) out += "<li>ERROR: " + HostTextHtml(fault) + "</li>";
    out += "</ul>\n";
  }
  for (std::size_t i = 0; i < made.pictures.size(); ++i) {
    out += "<figure><img class=\"picture\" src=\"" + UrlPath(Leaf(made.pictures[i])) + "\" alt=\"" +
           HostTextHtml(made.pictureTitles[i]) + "\"><figcaption>" +
           HostTextHtml(made.pictureTitles[i]) + "</figcaption></figure>\n";
  }
  out += "<ul class=\"links\">\n";
  if (!made.document.empty()) {
    out += "<li><a href=\"" + UrlPath(Leaf(made.document)) +
           "\">The document as a web page</a></li>\n";
  }
  for (const std::string& bdf : made.downloads) {
    out += "<li><a href=\"" + UrlPath(Leaf(bdf)) + "\" download>" + EscapeHtml(Leaf(bdf)) +
           "</a> (BDF font)</li>\n";
  }
  if (!file.download.empty()) {
    const std::string inFolder = file.download.substr(file.download.find('/') + 1);
    out += "<li><a href=\"" + UrlPath(inFolder) + "\" download>" + EscapeHtml(Leaf(file.download)) +
           "</a> (converted file)</li>\n";
  }
  out += "</ul>\n";
  return out + PageEnd();
}

}  // namespace

void ConvertCatalogFile(const std::string& root, const Volume& volume, const CatalogFile& file,
                        const std::string& outcomeName) {
  Made made;
  std::string said;
  SetOutputSink([&said](std::string_view bytes) {
    said.append(bytes);
    return true;
  });
  SetErrorSink([&said](std::string_view bytes) {
    said.append(bytes);
    return true;
  });
  SetOutputCharset(Charset::kCp437);
  SetErrorCharset(Charset::kCp437);
  ClearUsageLine();
  try {
    Convert(made, root, file);
  } catch (const ToolExit& exit) {
    TakeLines(made.messages, exit.lines);
  } catch (const InternalFailure& failure) {
    made.messages.push_back(InternalFailureText(failure));
  } catch (const std::bad_alloc&) {
    made.messages.push_back(HeapOverflowText());
  } catch (const std::exception&) {
    // A broken invariant of a converter: this file's failure, not the run's.
    made.messages.push_back(InternalFailureText({kUnknownFault, kUnitTool, 0}));
  }
  try {
    FlushOutput();
  } catch (...) {
  }
  std::vector<std::string> printed;
  TakeLines(printed, said);
  printed.insert(printed.end(), made.messages.begin(), made.messages.end());
  // Said once, however many of the outputs met it (a font's damaged size).
  std::vector<std::string> once;
  for (const std::string& m : printed) {
    if (std::find(once.begin(), once.end(), m) == once.end()) once.push_back(m);
  }
  printed = std::move(once);
  std::vector<std::string> faults = file.faults;
  faults.insert(faults.end(), printed.begin(), printed.end());
  std::string outcome;
  if (!made.pictures.empty()) outcome += "thumbnail\t" + made.pictures.front() + "\n";
  if (!made.document.empty()) outcome += "document\t" + made.document + "\n";
  for (const std::string& m : printed) outcome += "message\t" + m + "\n";
  try {
    if (!file.page.empty() &&
        !WriteWholeFile(root + "/" + file.page, FilePage(volume, file, made, faults))) {
      outcome += "message\tunable to create file " + Leaf(file.page) + "\n";
    }
    WriteWholeFile(outcomeName, outcome);
  } catch (...) {
    // The outcome's absence says that the page could not be made.
  }
}

ConversionOutcome ReadOutcome(const std::string& outcomeName) {
  ConversionOutcome outcome;
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(outcomeName);
  if (!file) {
    outcome.messages.push_back("conversion ended early");
    return outcome;
  }
  std::string text;
  std::vector<uint8_t> buffer(4096);
  while (std::size_t n = file->Read(buffer)) text.append(buffer.begin(), buffer.begin() + n);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
    if (key == "thumbnail") outcome.thumbnail = value;
    if (key == "document") outcome.document = value;
    if (key == "message") outcome.messages.push_back(value);
  }
  return outcome;
}

}  // namespace geos::catalog
