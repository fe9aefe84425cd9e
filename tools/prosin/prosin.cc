#include "tools/prosin/prosin.h"

#include <algorithm>
#include <string_view>
#include <span>
#include <optional>
#include <cctype>
#include <tuple>
#include <map>
#include <ctime>
#include <limits>
#include <memory>

#include "cvt/font_layout.h"
#include "cvt/geos_date.h"
#include "cvt/layout.h"
#include "cvt/petscii_name.h"
#include "cvt/writer.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "host/png_encoder.h"
#include "host/workers.h"
#include "input/open_converted.h"
#include "tools/common/clean_slate.h"
#include "tools/common/made_file_names.h"
#include "picture/png_reader.h"
#include "picture/pnm_reader.h"
#include "picture/rgb_picture.h"
#include "picture/scrap.h"
#include "tools/prosin/characters.h"
#include "tools/prosin/markdown.h"
#include "tools/prosin/page_layout.h"
#include "tools/prosin/picture_jobs.h"
#include "tools/prosin/scrap_picture.h"
#include "tools/prosin/text_pages.h"

namespace geos::prosin {
namespace {

const UsageScreen kUsage{
    .versionText = "PROSIN  Version 0.3",
    .description = "  Convert text to geoWrite documents",
    .languageMark = true,
    .usageLine = "PROSIN [/?] text... [output] [options]",
    .lines = {"  text        PC text or Markdown file", "  output      converted file (.CVT)",
              "    /L          Latin-1 text [default: UTF-8]",
              "    /M          Markdown [default: .MD, .MARKDOWN]",
              "    /T          plain text [default: other names]",
              "    /O          replace converted files", "    -N:name     GEOS file name",
              "    -R:l,r,t... ruler: margins and tab stops in dots",
              "    -F:font,n   text font: a GEOS font file and its size [default: BSW 9]",
              "    -C:font,n   code font, for Markdown's code",
              "    -A:text     header, above every page",
              "    -B:text     footer, below every page"},
};

constexpr int kLastDot = 639;  // a geoWrite 2.1 page is 640 dots wide
constexpr int64_t kLargestText = int64_t{16} << 20;
constexpr uint8_t kUsrClosed = 0x83;
constexpr uint8_t kGeosDocument = 7;
constexpr std::string_view kClass = "Write Image V2.1";
constexpr std::string_view kApplication = "geoWrite    V2.1";
// geoWrite's words after the application data's start: first page number,
// a flags byte, then header height, footer height and page height.
constexpr int kFirstPageNumber = info::kAppData;
constexpr int kHeaderHeight = info::kAppData + 3;
constexpr int kFooterHeight = info::kAppData + 5;
constexpr int kPageHeight = info::kAppData + 7;
constexpr int kHeaderRecord = 61;
constexpr int kFooterRecord = 62;
constexpr uint8_t kIconFormat[3] = {3, 21, 0xBF};

// Our icon: a page with a folded corner and lines of text.
constexpr std::array<const char*, 21> kIconRows{
    "........................", "..############.........", "..#..........##........",
    "..#..........#.#.......",  "..#..#####...#..#......", "..#..........####......",
    "..#..#######.....#.....",  "..#...............#....", "..#..##########...#....",
    "..#...............#....",  "..#..########.....#....", "..#...............#....",
    "..#..###########..#....",  "..#...............#....", "..#..#########....#....",
    "..#...............#....",  "..#..##########...#....", "..#...............#....",
    "..#...............#....",  "..#################....", "........................"};

std::array<uint8_t, 63> IconBytes() {
  std::array<uint8_t, 63> icon{};
  for (std::size_t y = 0; y < kIconRows.size(); ++y) {
    std::string_view row = kIconRows[y];
    for (std::size_t x = 0; x < row.size() && x < 24; ++x)
      if (row[x] == '#') icon[y * 3 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  return icon;
}

void PutText(InfoBlock& info, int at, int length, std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(length));
  std::copy_n(text.begin(), n, info.begin() + at);
}

struct TextFile {
  std::string name;
  std::string bytes;
  int64_t modified = 0;
};

TextFile ReadTextFile(const std::string& name) {
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(name);
  if (!file) Fatal("unable to open file " + ShownName(name));
  TextFile text{name, {}, file->ModifiedTime().value_or(std::time(nullptr))};
  const int64_t size = file->Size();
  if (size > kLargestText) Fatal("text file too large [more than 16 MiB] " + ShownName(name));
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  bytes.resize(file->Read(bytes));
  file->Close();
  text.bytes.assign(bytes.begin(), bytes.end());
  return text;
}

struct Made {
  std::vector<uint8_t> bytes;
  std::string line;
  std::vector<std::string> warnings;
};

// No picture file a document can show is near this size; a larger one is
// not read.
constexpr int64_t kLargestPictureFile = int64_t{256} << 20;

// Pictures made at once at most: each holds its whole picture meanwhile.
constexpr std::size_t kMostPictureWorkers = 4;
// Pictures begun before the parse at most: one for each worker.
constexpr std::size_t kMostEarlyPictures = kMostPictureWorkers;

// The pictures of a document on workers: job ofPicture[k] gives picture
// k's chain. PNG pictures that the text plainly names are begun before the
// text is parsed, at the width of its ruler (early, by name and size),
// and taken by the pictures that turn out to be them.
struct PictureWork {
  explicit PictureWork(std::size_t workers) : jobs(workers) {}
  PictureJobs jobs;
  std::map<std::tuple<std::string, int, int>, std::size_t> early;
  std::vector<std::size_t> ofPicture;
};

// The file's bytes, or why there are none.
std::optional<std::vector<uint8_t>> PictureBytes(const std::string& name, std::string& why) {
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(name);
  if (!file) {
    why = "unable to open picture ";
    return std::nullopt;
  }
  const int64_t size = file->Size();
  if (size > kLargestPictureFile) {
    why = "picture file too large [more than 256 MiB] ";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  bytes.resize(file->Read(bytes));
  file->Close();
  return bytes;
}

// The size a picture's header gives: PNG and PNM files tell it before
// their pixels (PCX pictures are read to be sized).
std::optional<PictureExtent> HeaderSizeOf(std::span<const uint8_t> bytes) {
  if (LooksLikePng(bytes)) return PngHeaderSize(bytes);
  if (LooksLikePnm(bytes)) return PnmHeaderSize(bytes);
  return std::nullopt;
}

// A picture's chain, a PNG read straight into the scaler when it is to be
// smaller; nothing when the file does not hold what its header promised.
PictureJobs::Chain PictureChain(std::span<const uint8_t> bytes, PictureExtent header, int mostWidth,
                                int mostHeight) {
  PictureExtent size;
  PictureRead read;
  if (LooksLikePng(bytes)) {
    read = ReadPngFitted(bytes, mostWidth, mostHeight, size);
  } else {
    read = ReadPcPicture(bytes);
    size = {read.picture.width, read.picture.height};
  }
  if (!read.error.empty() || size.width != header.width || size.height != header.height)
    return std::nullopt;
  return ScrapOfPicture(std::move(read.picture), mostWidth, mostHeight).chain;
}

std::string PicturePath(const std::string& textName, const std::string& path) {
  return std::string(SplitFileName(textName).directory) + path;
}

// Enough of a file for its header, or nothing when it cannot be opened or
// is too large (as PictureBytes says).
constexpr std::size_t kHeaderBytes = 4096;
std::optional<std::vector<uint8_t>> PictureHead(const std::string& name) {
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(name);
  if (!file || file->Size() > kLargestPictureFile) return std::nullopt;
  std::vector<uint8_t> head(
      std::min<std::size_t>(static_cast<std::size_t>(file->Size()), kHeaderBytes));
  head.resize(file->Read(head));
  file->Close();
  return head;
}

// A picture a Markdown text names, from a file beside it, read by the PC
// picture readers. With work, a picture whose header tells its size is
// only sized here and made on a worker (or taken from the ones begun
// early): the answer holds no chain yet. A PCX picture is read here.
PictureAnswer LoadPicture(const std::string& textName, const std::string& path, int mostWidth,
                          int mostHeight, PictureWork* work) {
  auto sized = [](ScrapSize s) {
    return PictureAnswer{.picture = ScrapPicture{.widthCards = s.widthCards, .height = s.height},
                         .warning = {}};
  };
  const std::string name = PicturePath(textName, path);
  if (work != nullptr) {
    const auto early = work->early.find({path, mostWidth, mostHeight});
    if (early != work->early.end()) {
      // Begun early: its header is enough here.
      std::optional<std::vector<uint8_t>> head = PictureHead(name);
      std::optional<PictureExtent> header;
      if (head) header = HeaderSizeOf(*head);
      if (header && (!LooksLikePng(*head) || !LoadPng())) {
        work->ofPicture.push_back(early->second);
        work->early.erase(early);
        return sized(ScrapSizeOf(header->width, header->height, mostWidth, mostHeight));
      }
    }
  }
  std::string why;
  std::optional<std::vector<uint8_t>> bytes = PictureBytes(name, why);
  if (!bytes) return {.picture = std::nullopt, .warning = why + ShownName(path)};
  // The library is loaded here, once, before any worker decodes.
  if (work != nullptr && (!LooksLikePng(*bytes) || !LoadPng())) {
    if (const std::optional<PictureExtent> header = HeaderSizeOf(*bytes)) {
      work->ofPicture.push_back(
          work->jobs.Add([bytes = std::move(*bytes), header = *header, mostWidth, mostHeight] {
            return PictureChain(bytes, header, mostWidth, mostHeight);
          }));
      return sized(ScrapSizeOf(header->width, header->height, mostWidth, mostHeight));
    }
  }
  PictureRead read = ReadPcPicture(*bytes);
  if (!read.error.empty())
    return {.picture = std::nullopt, .warning = read.error + " in picture " + ShownName(path)};
  if (work != nullptr) {
    const ScrapSize s = ScrapSizeOf(read.picture.width, read.picture.height, mostWidth, mostHeight);
    work->ofPicture.push_back(work->jobs.Add(
        [picture = std::move(read.picture), mostWidth, mostHeight]() mutable -> PictureJobs::Chain {
          return ScrapOfPicture(std::move(picture), mostWidth, mostHeight).chain;
        }));
    return sized(s);
  }
  return {.picture = ScrapOfPicture(std::move(read.picture), mostWidth, mostHeight), .warning = {}};
}

bool PlainNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-' || c == '/';
}

// The last four characters of a name in capitals: ".PNG".
std::string KindOf(const std::string& name) {
  std::string kind = name.substr(name.size() < 4 ? 0 : name.size() - 4);
  for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return kind;
}

// The kinds of picture whose header tells their size, by their names.
bool SizedByHeader(const std::string& name) {
  const std::string kind = KindOf(name);
  return name.size() >= 5 &&
         (kind == ".PNG" || kind == ".PPM" || kind == ".PGM" || kind == ".PBM" || kind == ".PNM");
}

// The names of the PNG and PNM pictures a Markdown text plainly names, as
// "![alt](NAME.PNG)" on one line with a name of letters, digits, ".", "_",
// "-" and "/" (no escapes to undo, no URL), at most `most` of them: a
// guess made before the parse, which tells what the text holds.
std::vector<std::string> LikelyPictures(std::string_view text, std::size_t most) {
  std::vector<std::string> names;
  for (std::size_t at = text.find("!["); at != text.npos && names.size() < most;
       at = text.find("![", at + 2)) {
    const std::size_t line = text.find('\n', at);
    const std::size_t open = text.find("](", at);
    if (open == text.npos || open > line) continue;
    std::size_t end = open + 2;
    while (end < text.size() && PlainNameCharacter(text[end])) ++end;
    const std::string name(text.substr(open + 2, end - open - 2));
    if (end >= text.size() || (text[end] != ')' && text[end] != ' ') || name.empty() ||
        name.front() == '/' || !SizedByHeader(name))
      continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// The likely pictures begun on the workers at the ruler's width, each as
// LoadPicture would make it.
void BeginLikelyPictures(const std::string& textName, std::string_view text, const Ruler& ruler,
                         PictureWork& work) {
  std::vector<std::string> names = LikelyPictures(text, kMostEarlyPictures);
  // The PNG library is loaded before any worker decodes; without it, the
  // PNG pictures are not begun.
  auto png = [](const std::string& name) { return KindOf(name) == ".PNG"; };
  if (std::any_of(names.begin(), names.end(), png) && LoadPng()) std::erase_if(names, png);
  const int mostWidth = std::clamp((ruler.right - ruler.left + 1) / 8, 1, kScrapMaxWidth) * 8;
  const int mostHeight = kScrapMaxHeight;
  for (std::string& name : names) {
    std::string file = PicturePath(textName, name);
    const std::size_t job =
        work.jobs.Add([file = std::move(file), mostWidth, mostHeight]() -> PictureJobs::Chain {
          std::string why;
          std::optional<std::vector<uint8_t>> bytes = PictureBytes(file, why);
          if (!bytes) return std::nullopt;
          const std::optional<PictureExtent> header = HeaderSizeOf(*bytes);
          if (!header) return std::nullopt;
          return PictureChain(*bytes, *header, mostWidth, mostHeight);
        });
    work.early.emplace(std::make_tuple(std::move(name), mostWidth, mostHeight), job);
  }
}

// The chains of the jobs into the laid-out document; false when a picture
// could not be made after all.
bool TakePictures(PictureWork& work, PagedDocument& paged) {
  if (work.ofPicture.size() != paged.pictures.size()) return false;
  bool all = true;
  for (std::size_t k = 0; k < paged.pictures.size(); ++k) {
    PictureJobs::Chain chain = work.jobs.Take(work.ofPicture[k]);
    if (!chain)
      all = false;
    else
      paged.pictures[k] = std::move(*chain);
  }
  return all;
}

int BlocksOf(std::size_t bytes) { return static_cast<int>((bytes + kCvtBlock - 1) / kCvtBlock); }

}  // namespace

std::vector<uint8_t> GeoWriteFile(const std::vector<std::vector<uint8_t>>& pages,
                                  const std::string& geosName, int64_t modified,
                                  const std::string& description, const DocumentEdges& edges,
                                  const std::vector<std::vector<uint8_t>>& pictures) {
  const GeosDate date = GeosDateOf(modified);
  // The records in file order: the pages, header and footer, the pictures.
  std::vector<std::pair<int, const std::vector<uint8_t>*>> records;
  for (std::size_t k = 0; k < pages.size(); ++k)
    records.emplace_back(static_cast<int>(k), &pages[k]);
  if (!edges.header.empty()) records.emplace_back(kHeaderRecord, &edges.header);
  if (!edges.footer.empty()) records.emplace_back(kFooterRecord, &edges.footer);
  for (std::size_t k = 0; k < pictures.size(); ++k)
    records.emplace_back(kFirstPictureRecord + static_cast<int>(k), &pictures[k]);
  int blocks = 2;
  for (const auto& r : records) blocks += BlocksOf(r.second->size());
  DirEntry entry{};
  entry[dir::kCbmType] = kUsrClosed;
  std::fill_n(entry.begin() + dir::kName, dir::kNameLength, dir::kNameFill);
  std::copy_n(geosName.begin(), std::min<std::size_t>(geosName.size(), dir::kNameLength),
              entry.begin() + dir::kName);
  entry[dir::kStructure] = 1;
  entry[dir::kGeosType] = kGeosDocument;
  PutGeosDate(entry, date);
  PutWord(entry, dir::kSizeBlocks, static_cast<uint16_t>(blocks));

  InfoBlock info{};
  std::copy(std::begin(kIconFormat), std::end(kIconFormat), info.begin() + info::kIconFormat);
  const auto icon = IconBytes();
  std::copy(icon.begin(), icon.end(), info.begin() + info::kIcon);
  info[info::kCbmType] = kUsrClosed;
  info[info::kGeosType] = kGeosDocument;
  info[info::kStructure] = 1;
  PutText(info, info::kClass, info::kTextFieldLength, kClass);
  PutText(info, info::kGenerator, info::kTextFieldLength, kApplication);
  PutWord(info, kFirstPageNumber, 1);
  PutWord(info, kHeaderHeight, static_cast<uint16_t>(edges.headerHeight));
  PutWord(info, kFooterHeight, static_cast<uint16_t>(edges.footerHeight));
  PutWord(info, kPageHeight, static_cast<uint16_t>(kPageTextHeight));
  PutText(info, info::kInfoText, info::kInfoTextLength - 1, description);

  ConvertedWriter writer(entry);
  writer.AddInfoBlock(info);
  writer.AddVlirIndex(VlirIndex{});
  for (const auto& [k, record] : records) {
    const std::vector<uint8_t>& r = *record;
    std::array<uint8_t, kCvtBlock> block;
    for (std::size_t at = 0; at < r.size(); at += kCvtBlock) {
      block.fill(0);
      std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(at),
                  std::min<std::size_t>(kCvtBlock, r.size() - at), block.begin());
      writer.AddChainBlock(block);
    }
    const std::size_t inLast = r.size() - (BlocksOf(r.size()) - 1) * std::size_t{kCvtBlock};
    writer.EndChain(k, static_cast<std::size_t>(BlocksOf(r.size())),
                    static_cast<uint8_t>(inLast + 1));
  }
  writer.Finish(CvtSignature::kPrg);
  return {writer.Bytes().begin(), writer.Bytes().end()};
}

namespace {

// What every document of the run shares: the font and the header and footer.
struct Setting {
  FontMetrics textFont = BswNine();
  std::optional<FontMetrics> codeFont;
  std::optional<FontMetrics> largeFont;  // the text font's next larger size, for headings
  DocumentEdges edges;
  int edgeStandIns = 0;
};

// A header or footer typed on the command line (UTF-8) in GEOS characters;
// a page end has no place in it.
std::string EdgeText(std::string_view typed, char letter, int& standIns) {
  const GeosText geos = GeosTextOf(typed, false, CurrentLanguage() == kGerman);
  const std::string option = std::string("-") + letter;
  if (geos.badLine != 0) Fatal("no UTF-8 text in " + option);
  if (geos.text.find('\f') != std::string::npos) Fatal("no page end in " + option);
  standIns += geos.standIns;
  return geos.text;
}

// The next larger size the text font's file holds, in which Markdown's
// level 1 headings stand out; none when there is none (or it is damaged).
std::optional<FontMetrics> LargerSizeOf(const FontOption& option) {
  ConvertedFile file = OpenConverted(option.file);
  std::optional<FontMetrics> larger;
  for (int size : FontSizesOf(file)) {
    if (size <= option.size) continue;
    FontMetricsOrError read = ReadFontMetrics(file, size);
    if (FontMetrics* m = std::get_if<FontMetrics>(&read)) larger = *m;
    break;
  }
  file.Close();
  return larger;
}

EdgeRecord EdgeOf(std::string_view typed, char letter, const Ruler& ruler, const FontMetrics& font,
                  int& standIns) {
  EdgeRecord r = EdgeRecordOf(EdgeText(typed, letter, standIns), ruler, font);
  if (r.bytes.size() > kLargestPage)
    Fatal(std::string(letter == 'A' ? "header" : "footer") +
          " too long for a geoWrite document [-" + letter + ", at most " +
          std::to_string(kLargestPage) + " bytes]");
  return r;
}

Setting SettingOf(const ProsinCommandLine& cl) {
  Setting s;
  if (cl.textFont) s.textFont = LoadFontOption(*cl.textFont);
  if (cl.codeFont) s.codeFont = LoadFontOption(*cl.codeFont);
  if (cl.textFont) s.largeFont = LargerSizeOf(*cl.textFont);
  if (!cl.header.empty()) {
    EdgeRecord r = EdgeOf(cl.header, 'A', cl.ruler, s.textFont, s.edgeStandIns);
    s.edges.header = std::move(r.bytes);
    s.edges.headerHeight = r.height;
  }
  if (!cl.footer.empty()) {
    EdgeRecord r = EdgeOf(cl.footer, 'B', cl.ruler, s.textFont, s.edgeStandIns);
    s.edges.footer = std::move(r.bytes);
    s.edges.footerHeight = r.height;
  }
  return s;
}

TextStyle StyleOf(const FontMetrics& font) {
  return {.fontId = font.id, .pointSize = static_cast<uint8_t>(font.pointSize)};
}

// The document of a text file: its lines, or its Markdown.
struct TextDocument {
  Document document;
  int standIns = 0;
  std::vector<std::string> warnings;
};

std::string Latin1AsUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | b >> 6);
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

TextDocument MarkdownOf(const ProsinCommandLine& cl, const Setting& setting, const TextFile& text,
                        bool german, PictureWork* work) {
  // The parser wants UTF-8; the line of a byte that is none is named as in
  // plain text.
  std::string latin;
  std::string_view utf8 = text.bytes;
  if (cl.latin1) {
    latin = Latin1AsUtf8(text.bytes);
    utf8 = latin;
  } else if (const int bad = FirstNonUtf8Line(text.bytes); bad != 0) {
    Fatal("no UTF-8 text [line " + std::to_string(bad) + "; /L reads Latin-1] in " +
          ShownName(text.name));
  }
  MarkdownSettings settings{.ruler = cl.ruler, .german = german};
  settings.text = StyleOf(setting.textFont);
  if (setting.codeFont) settings.code = StyleOf(*setting.codeFont);
  if (setting.largeFont) settings.largeText = StyleOf(*setting.largeFont);
  settings.loadPicture = [&text, work](const std::string& path, int mostWidth, int mostHeight) {
    return LoadPicture(text.name, path, mostWidth, mostHeight, work);
  };
  if (work != nullptr) BeginLikelyPictures(text.name, utf8, cl.ruler, *work);
  MarkdownDocument md = DocumentOfMarkdown(utf8, settings);
  md.document.fonts.push_back(setting.textFont);
  if (setting.codeFont) md.document.fonts.push_back(*setting.codeFont);
  if (setting.largeFont) md.document.fonts.push_back(*setting.largeFont);
  TextDocument out{std::move(md.document), md.standIns, {}};
  if (md.rawHtml > 0)
    out.warnings.push_back("raw HTML left out [" + std::to_string(md.rawHtml) +
                           (md.rawHtml == 1 ? " place]" : " places]"));
  for (std::string& w : md.warnings) out.warnings.push_back(std::move(w));
  return out;
}

TextDocument PlainTextOf(const ProsinCommandLine& cl, const Setting& setting, const TextFile& text,
                         bool german) {
  const GeosText geos = GeosTextOf(text.bytes, cl.latin1, german);
  if (geos.badLine != 0)
    Fatal("no UTF-8 text [line " + std::to_string(geos.badLine) + "; /L reads Latin-1] in " +
          ShownName(text.name));
  return {DocumentOfText(geos.text, cl.ruler, setting.textFont), geos.standIns, {}};
}

Made MakeDocument(const ProsinCommandLine& cl, const Setting& setting, const TextFile& text,
                  const std::string& output) {
  const bool german = CurrentLanguage() == kGerman;
  const bool markdown = IsMarkdown(cl, text.name);
  // The pictures are made on workers while the text is laid out.
  PictureWork work(std::min<std::size_t>(UsableProcessorCount(), kMostPictureWorkers));
  TextDocument doc = markdown ? MarkdownOf(cl, setting, text, german, &work)
                              : PlainTextOf(cl, setting, text, german);
  PagedDocument paged = LayOutPages(doc.document);
  if (markdown && !TakePictures(work, paged)) {
    // A picture whose header promised more than its data held: the
    // document again, one picture after the other, each failure its text.
    doc = MarkdownOf(cl, setting, text, german, nullptr);
    paged = LayOutPages(doc.document);
  }
  const int standIns = doc.standIns + setting.edgeStandIns;
  if (paged.tooManyAt != 0)
    Fatal("text too long for a geoWrite document [page " + std::to_string(paged.tooManyAt) +
          ", at most 61] in " + ShownName(text.name));
  const std::string geosName =
      cl.geosName ? *cl.geosName : PetsciiNameOf(SplitFileName(text.name).name);
  Made made;
  made.bytes =
      GeoWriteFile(paged.pages, geosName, text.modified, "from " + InfoTextOf(FilePart(text.name)),
                   setting.edges, paged.pictures);
  const std::size_t pages = paged.pages.size();
  const std::size_t pictures = paged.pictures.size();
  made.line = ShownName(FilePart(text.name)) + " -> " + ShownName(output) + " \"" +
              GeosStringToText(geosName) + "\", " + std::to_string(pages) +
              (pages == 1 ? " page" : " pages");
  if (pictures > 0)
    made.line += ", " + std::to_string(pictures) + (pictures == 1 ? " picture" : " pictures");
  if (standIns > 0)
    made.warnings.push_back("WARNING: " + std::to_string(standIns) +
                            (standIns == 1 ? " character" : " characters") +
                            " shown as ASCII stand-ins in " + ShownName(text.name));
  for (const std::string& w : doc.warnings)
    made.warnings.push_back("WARNING: " + w + " in " + ShownName(text.name));
  return made;
}

// -R:left,right,tab...: dots across the 640 of a page, the tab stops
// (at most eight) rising between the margins.
Ruler RulerOfOption(std::string_view value) {
  const std::string bad = "bad ruler [-R:left,right,tab...: 0 to 639, at most 8 rising tab stops]";
  std::vector<uint16_t> numbers;
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = value.find(',', at);
    const std::string_view item = value.substr(at, comma == value.npos ? value.npos : comma - at);
    if (item.empty() || item.size() > 3) Fatal(bad);
    int n = 0;
    for (char c : item) {
      if (c < '0' || c > '9') Fatal(bad);
      n = n * 10 + (c - '0');
    }
    if (n > kLastDot) Fatal(bad);
    numbers.push_back(static_cast<uint16_t>(n));
    if (comma == value.npos) break;
    at = comma + 1;
  }
  if (numbers.size() < 2 || numbers.size() > 10 || numbers[0] >= numbers[1]) Fatal(bad);
  Ruler r;
  r.left = numbers[0];
  r.right = numbers[1];
  r.paragraphMargin = r.left;
  r.tabs.assign(numbers.begin() + 2, numbers.end());
  uint16_t last = r.left;
  for (uint16_t t : r.tabs) {
    if (t <= last || t > r.right) Fatal(bad);
    last = t;
  }
  return r;
}

// -F:FONT.CVT,size and -C:...: the font file's name up to the last comma,
// then the size, 1 to 126 as the size chains number them.
FontOption FontOfOption(char letter, std::string_view value) {
  const std::string bad =
      std::string("bad font [-") + letter + ":FONT.CVT,size: a GEOS font file and a size]";
  const std::size_t comma = value.rfind(',');
  if (comma == value.npos || comma == 0) Fatal(bad);
  const std::string_view digits = value.substr(comma + 1);
  if (digits.empty() || digits.size() > 3) Fatal(bad);
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') Fatal(bad);
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > font::kLastSizeChain) Fatal(bad);
  return {std::string(value.substr(0, comma)), n};
}

std::string ExistsText(const std::string& name) {
  return "file exists " + ShownName(name) + " [/O replaces it]";
}

}  // namespace

bool IsMarkdown(const ProsinCommandLine& cl, const std::string& name) {
  if (cl.markdown || cl.text) return cl.markdown;
  const std::string extension = UpperExtension(name);
  return extension == ".MD" || extension == ".MARKDOWN";
}

FontMetrics LoadFontOption(const FontOption& option) {
  // The front door's own message names no file; among a run's texts and
  // fonts the user is told which one is missing.
  const std::string name = DefaultExtension(option.file, ".CVT");
  if (!EntryExists(name)) Fatal("unable to open font file " + ShownName(name));
  ConvertedFile file = OpenConverted(option.file);
  FontMetricsOrError read = ReadFontMetrics(file, option.size);
  file.Close();
  if (std::string* message = std::get_if<std::string>(&read)) Fatal(*message);
  return std::get<FontMetrics>(read);
}

ProsinCommandLine ReadProsinCommandLine(const std::vector<std::string>& args) {
  ProsinCommandLine cl;
  auto option = [&](char letter) {
    if (letter == 'O') return cl.overwrite = true;
    if (letter == 'L') return cl.latin1 = true;
    if (letter == 'M') return cl.markdown = true;
    if (letter == 'T') return cl.text = true;
    return false;
  };
  auto valueOption = [&cl](char letter, std::string_view value) {
    if (letter == 'R') {
      cl.ruler = RulerOfOption(value);
      return true;
    }
    if (letter == 'F' || letter == 'C') {
      (letter == 'F' ? cl.textFont : cl.codeFont) = FontOfOption(letter, value);
      return true;
    }
    if (letter == 'A' || letter == 'B') {
      (letter == 'A' ? cl.header : cl.footer) = std::string(value);
      return true;
    }
    if (letter != 'N') return false;
    cl.geosName = GeosNameOption(value);
    return true;
  };
  std::vector<std::string> positional =
      ReadCommandLine({.usage = &kUsage,
                       .languageOptions = true,
                       .maxPositional = std::numeric_limits<std::size_t>::max(),
                       .option = option,
                       .valueOption = valueOption},
                      args);
  cl.output = TakeOutputArgument(positional);
  cl.texts = positional;
  if (cl.markdown && cl.text) Fatal("/M and /T exclude each other");
  if (!cl.output.empty() && cl.texts.size() != 1) Fatal("too many arguments");
  if (cl.geosName && cl.texts.size() != 1) Fatal("-N names one file [one text]");
  return cl;
}

void RunProsin(const std::vector<std::string>& args) {
  StartCleanSlate();
  ProsinCommandLine cl = ReadProsinCommandLine(args);
  std::vector<std::string> outputs;
  for (const std::string& t : cl.texts) {
    std::string name = cl.output.empty() ? ConvertedNameOf(t) : cl.output;
    if (std::find(outputs.begin(), outputs.end(), name) != outputs.end())
      Fatal("two texts for one file " + ShownName(name));
    outputs.push_back(name);
  }
  if (!cl.overwrite) {
    for (const std::string& o : outputs)
      if (EntryExists(o)) Fatal(ExistsText(o));
  }
  const Setting setting = SettingOf(cl);
  std::vector<TextFile> files;
  for (const std::string& name : cl.texts) files.push_back(ReadTextFile(name));
  ClearUsageLine();
  std::vector<Made> made;
  for (std::size_t i = 0; i < files.size(); ++i)
    made.push_back(MakeDocument(cl, setting, files[i], outputs[i]));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    std::unique_ptr<OutputFile> out = OutputFile::Create(
        outputs[i], cl.overwrite ? OutputFile::Mode::kReplace : OutputFile::Mode::kNew);
    if (!out) Fatal("unable to create file " + ShownName(outputs[i]));
    out->Write(made[i].bytes);
    if (!out->Commit()) Fatal(ExistsText(outputs[i]));
    Message(made[i].line);
    for (const std::string& w : made[i].warnings) WriteDiagnostic(w);
  }
}

}  // namespace geos::prosin
