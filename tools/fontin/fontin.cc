#include "tools/fontin/fontin.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

#include "cvt/font_ids.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "input/kinds.h"
#include "tools/common/clean_slate.h"
#include "tools/fontin/bdf_reader.h"
#include "tools/fontin/font_file.h"
#include "tools/fontin/geos_strike.h"
#include "tools/fontin/psf_reader.h"

namespace geos {
namespace {

constexpr std::string_view kOutputExtension = ".CVT";
constexpr std::size_t kGeosNameLength = 16;
// A GEOS font holds at most 127 records; more inputs than that cannot be sizes.
constexpr std::size_t kMaxInputs = 127;

const UsageScreen kUsage{
    .versionText = "FONTIN  Version 0.3",
    .description = "  Convert PC fonts to GEOS fonts",
    .languageMark = true,
    .usageLine = "FONTIN [/?] font... [output] [options]",
    .lines = {"  font      BDF or PSF font, gzipped too", "  output    GEOS font file (.CVT)",
              "    -N:name,id  GEOS name and font ID", "    -S:n      point size of one font",
              "    /O        replace the output"},
    .languageColumn = 14,
};

struct FontinCommandLine {
  std::vector<std::string> inputs;
  std::string output;  // empty: named after the font
  std::optional<std::string> name;
  std::optional<uint16_t> id;
  std::optional<int> size;
  bool replace = false;
};

std::optional<int> DecimalOf(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool EndsWithCvt(std::string_view name) {
  return name.size() > kOutputExtension.size() &&
         EqualIgnoringCase(name.substr(name.size() - kOutputExtension.size()), kOutputExtension);
}

FontinCommandLine ReadFontinCommandLine(const std::vector<std::string>& args) {
  FontinCommandLine cl;
  auto option = [&](char letter) {
    if (letter != 'O') return false;
    cl.replace = true;
    return true;
  };
  auto valueOption = [&](char letter, std::string_view value) {
    if (letter == 'N') {
      std::size_t comma = value.find(',');
      std::string_view name = value.substr(0, comma);
      bool printable =
          std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c <= 126; });
      if (name.empty() || name.size() > kGeosNameLength || !printable) {
        Fatal("font name must be 1 to 16 characters of ASCII");
      }
      cl.name = std::string(name);
      if (comma != std::string_view::npos) {
        std::optional<int> id = DecimalOf(value.substr(comma + 1));
        if (!id || *id < 0 || *id > fontinfo::kMaxFontId) Fatal("font ID must be 0 to 1023");
        cl.id = static_cast<uint16_t>(*id);
      }
      return true;
    }
    if (letter == 'S') {
      std::optional<int> size = DecimalOf(value);
      if (!size) return false;  // not a number: an unknown option
      if (*size < record::kMinSize || *size > record::kMaxSize) {
        Fatal("size " + std::string(value) + " out of range [1 to 63]");
      }
      cl.size = *size;
      return true;
    }
    return false;
  };
  std::vector<std::string> positional = ReadCommandLine({.usage = &kUsage,
                                                         .languageOptions = true,
                                                         .maxPositional = kMaxInputs + 1,
                                                         .option = option,
                                                         .valueOption = valueOption},
                                                        args);
  if (positional.size() > 1 && EndsWithCvt(positional.back())) {
    cl.output = positional.back();
    positional.pop_back();
  } else if (EndsWithCvt(positional.back())) {
    ShowUsage();  // an output alone: no font to convert
  }
  if (positional.size() > kMaxInputs) Fatal("too many arguments");
  cl.inputs = positional;
  if (cl.size && cl.inputs.size() > 1) Fatal("-S:n sets the size of a single font");
  return cl;
}

struct InputFont {
  std::string name;  // as given
  PcFont font;
  int size = 0;
};

// A font is read whole through the front door, gzipped or not, under its
// bound: what it holds is told apart here (BDF or PSF), so gzip is the one
// kind asked for.
constexpr const InputKind* kFontInputKinds[] = {&kGzipInput};

std::vector<uint8_t> ReadWholeInput(const std::string& name) {
  Input input = OpenInput(name, kFontInputKinds);
  if (!input.found) Fatal("unable to open file [" + name + "]");
  if (!input.fault.empty()) Fatal(input.fault + " in " + name);
  return std::move(input.bytes);
}

InputFont ReadInputFont(const std::string& name, std::optional<int> sizeOption) {
  std::vector<uint8_t> bytes = ReadWholeInput(name);
  PcFontResult result;
  if (LooksLikeBdf(bytes)) {
    result = ReadBdf(bytes, IsGeosCodePoint);
  } else if (LooksLikePsf(bytes)) {
    result = ReadPsf(bytes, IsGeosCodePoint);
  } else {
    Fatal("not a BDF or PSF font [" + name + "]");
  }
  if (!result.font) Fatal(result.fault + " in " + name);
  InputFont input{name, std::move(*result.font), 0};
  if (input.font.family.empty()) input.font.family = FamilyOfFileName(name);
  std::optional<int> size = sizeOption ? sizeOption : input.font.size;
  if (!size) Fatal("no size in " + name);
  if (*size < record::kMinSize || *size > record::kMaxSize) {
    Fatal("size " + std::to_string(*size) + " out of range [1 to 63] in " + name +
          " [-S:n sets it]");
  }
  input.size = *size;
  return input;
}

// A warning is a diagnostic: standard error, as every tool's.
void Warn(const std::string& text) { WriteDiagnostic("WARNING: " + text); }

// The name of the font before GEOS cuts it: the one -N gives, else the
// family all inputs share, printable ASCII without blanks at either end.
std::string FullFontName(const FontinCommandLine& cl, const std::vector<InputFont>& inputs) {
  if (cl.name) return *cl.name;
  for (const InputFont& input : inputs) {
    if (input.font.family != inputs.front().font.family) {
      Fatal("fonts of different families [" + inputs.front().font.family + ", " +
            input.font.family + "]: -N:name names the font");
    }
  }
  return GeosNameOf(inputs.front().font.family, std::string::npos);
}

uint16_t ChosenId(const FontinCommandLine& cl, const std::string& geosName) {
  if (!cl.id) return FontIdOfName(geosName);
  FontFace face = FaceOfFont(*cl.id);
  if (face.row >= 0 && !EqualIgnoringCase(face.name, geosName)) {
    Warn("font ID " + std::to_string(*cl.id) + " is " + std::string(face.name) +
         "'s [geoWrite takes one for the other]");
  }
  return *cl.id;
}

void CheckSizesDiffer(const std::vector<InputFont>& inputs) {
  std::map<int, const InputFont*> bySize;
  for (const InputFont& input : inputs) {
    auto [it, added] = bySize.emplace(input.size, &input);
    if (!added) {
      Fatal("size " + std::to_string(input.size) + " given twice [" + it->second->name + ", " +
            input.name + "]");
    }
  }
}

void LocalDate(int (&date)[5]) {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (const std::tm* local = std::localtime(&now)) parts = *local;
  date[0] = std::clamp(parts.tm_year + 1900, 1980, 2079);
  date[1] = parts.tm_mon + 1;
  date[2] = parts.tm_mday;
  date[3] = parts.tm_hour;
  date[4] = parts.tm_min;
}

void WriteFontFile(const std::string& outputName, const std::vector<uint8_t>& bytes, bool replace) {
  if (!replace && EntryExists(outputName)) Fatal("output exists [/O replaces it]");
  std::unique_ptr<OutputFile> out =
      OutputFile::Create(outputName, replace ? OutputFile::Mode::kReplace : OutputFile::Mode::kNew);
  if (!out) Fatal("unable to open output");
  out->Write(bytes);
  if (!out->Commit()) Fatal("output exists [/O replaces it]");
}

}  // namespace

uint16_t FontIdOfName(std::string_view name) {
  for (uint16_t id = 0; id <= fontinfo::kMaxFontId; ++id) {
    FontFace face = FaceOfFont(id);
    if (face.row >= 0 && EqualIgnoringCase(face.name, name)) return id;
  }
  uint32_t hash = 2166136261u;  // FNV-1a, 32 bits
  for (char c : name) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<uint16_t>(256 + hash % 768);
}

std::string GeosNameOf(std::string_view family, std::size_t length) {
  std::string name;
  for (char c : family) name.push_back(c >= 32 && c <= 126 ? c : '_');
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "Unnamed";
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.size() > length) name.resize(length);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::string FamilyOfFileName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  static constexpr std::string_view kExtensions[] = {".gz", ".psf", ".psfu", ".bdf"};
  for (bool cut = true; cut;) {
    cut = false;
    for (std::string_view ext : kExtensions) {
      if (name.size() > ext.size() &&
          EqualIgnoringCase(name.substr(name.size() - ext.size()), ext)) {
        name.remove_suffix(ext.size());
        cut = true;
      }
    }
  }
  return std::string(name);
}

std::string OutputNameOf(std::string_view geosName) {
  std::string name;
  for (char c : geosName) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.';
    name.push_back(plain ? c : '_');
  }
  // Not an option, not hidden.
  if (!name.empty() && (name[0] == '-' || name[0] == '.')) name[0] = '_';
  return name + std::string(kOutputExtension);
}

void RunFontin(const std::vector<std::string>& args) {
  StartCleanSlate();
  FontinCommandLine cl = ReadFontinCommandLine(args);
  std::vector<InputFont> inputs;
  for (const std::string& name : cl.inputs) inputs.push_back(ReadInputFont(name, cl.size));
  CheckSizesDiffer(inputs);
  if (inputs.size() > static_cast<std::size_t>(fontinfo::kMaxSizes)) {
    Fatal("too many sizes [at most 15]");
  }
  // The file keeps the whole name; GEOS names have 16 characters.
  const std::string fullName = FullFontName(cl, inputs);
  const std::string geosName = GeosNameOf(fullName);
  const uint16_t id = ChosenId(cl, geosName);
  const std::string outputName = cl.output.empty() ? OutputNameOf(fullName) : cl.output;
  ClearUsageLine();

  // The table's fonts are drawn for their own character table, as FONTOUT
  // reads them; any other for the one /G or /E chose.
  FontFace face = FaceOfFont(id);
  const int language = face.language >= 0 ? face.language : CurrentLanguage();
  std::sort(inputs.begin(), inputs.end(),
            [](const InputFont& a, const InputFont& b) { return a.size < b.size; });
  std::vector<GeosSize> sizes;
  for (const InputFont& input : inputs) {
    StrikeResult strike = MakeStrike(input.font, language, input.size);
    if (auto fault = SizeFault(strike.size)) Fatal(*fault + " in " + input.name);
    if (!strike.missing.empty()) {
      Warn("characters missing in " + input.name + ", left blank: " + strike.missing);
    }
    if (!strike.cut.empty()) {
      Warn("pixels outside the cells cut in " + input.name + ": " + strike.cut);
    }
    sizes.push_back(std::move(strike.size));
  }
  int date[5];
  LocalDate(date);
  WriteFontFile(outputName, FontFileBytes(geosName, id, sizes, date), cl.replace);
  std::string list;
  for (const GeosSize& size : sizes) list += " " + std::to_string(size.size);
  Message(outputName + ": \"" + geosName + "\" ID " + std::to_string(id) + ", sizes" + list);
}

}  // namespace geos
