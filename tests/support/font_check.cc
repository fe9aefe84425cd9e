#include "tests/support/font_check.h"

#include <sstream>
#include <stdexcept>

#include "tests/support/runner.h"

namespace geos::test {
namespace {

// Both readers print one line "G code advance top width height" per glyph,
// then its rows; the first line says whether the file was read.
const char kPilReader[] = R"(
import sys
from PIL import BdfFontFile
try:
    font = BdfFontFile.BdfFontFile(open(sys.argv[1], "rb"))
except Exception as e:
    print("error", type(e).__name__, e); sys.exit(0)
print("ok - 0 0 0")
for code, glyph in enumerate(font.glyph):
    if not glyph:
        continue
    (dx, dy), (l, top_neg, r, bottom_neg), src, im = glyph
    w, h = im.size
    print("G", code, dx, -top_neg, w, h)
    for y in range(h):
        print("".join("#" if im.getpixel((x, y)) else "." for x in range(w)))
)";

const char kFreetypeReader[] = R"(
import sys
import freetype
try:
    face = freetype.Face(sys.argv[1])
    face.select_size(0)
except Exception as e:
    print("error", type(e).__name__, e); sys.exit(0)
m = face.size
print("ok", face.family_name.decode("latin-1").replace(" ", "_"), m.ascender >> 6, -(m.descender >> 6),
      1 if face.is_fixed_width else 0)
code, index = face.get_first_char()
while index:
    face.load_char(code, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
    g = face.glyph
    b = g.bitmap
    print("G", code, g.advance.x >> 6, g.bitmap_top, b.width, b.rows)
    for y in range(b.rows):
        row = b.buffer[y * b.pitch:(y + 1) * b.pitch]
        print("".join("#" if row[x >> 3] & (0x80 >> (x & 7)) else "." for x in range(b.width)))
    code, index = face.get_next_char(code, index)
)";

const char kInkReader[] = R"(
import sys
from PIL import Image
try:
    im = Image.open(sys.argv[1]).convert("L")
except Exception as e:
    print("error", type(e).__name__, e); sys.exit(0)
w, h = im.size
data = im.tobytes()
for y in range(h):
    print("".join("#" if data[y * w + x] < 128 else "." for x in range(w)))
)";

ReadFont RunReader(const char* script, const std::string& path) {
  TempDir checks;
  WriteFile(checks / "read.py", script);
  // Debian's python3 carries the readers; another python3 on PATH may not.
  RunResult r = RunProgram("/usr/bin/python3", {checks / "read.py", path});
  ReadFont font;
  std::istringstream lines(r.out);
  std::string status;
  if (!(lines >> status) || status != "ok") {
    font.error = r.out + r.err;
    if (font.error.empty()) font.error = "no output";
    return font;
  }
  lines >> font.family;
  if (font.family == "-") font.family.clear();
  int fixed = 0;
  lines >> font.ascent >> font.descent >> fixed;
  font.fixedWidth = fixed != 0;
  std::string tag;
  while (lines >> tag && tag == "G") {
    long code = 0;
    int width = 0, height = 0;
    ReadGlyph g;
    lines >> code >> g.advance >> g.top >> width >> height;
    for (int y = 0; y < height; ++y) {
      std::string row;
      lines >> row;
      if (width == 0) row.clear();
      g.rows.push_back(row);
    }
    font.glyphs[code] = g;
  }
  return font;
}

}  // namespace

std::vector<std::string> InkOfPicture(const std::string& path) {
  TempDir checks;
  WriteFile(checks / "ink.py", kInkReader);
  RunResult r = RunProgram("/usr/bin/python3", {checks / "ink.py", path});
  std::vector<std::string> rows;
  // Reading whole lines keeps a complaint with spaces in it together as one row.
  std::istringstream lines(r.out + r.err);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

ReadFont ReadBdfWithPil(const std::string& path) { return RunReader(kPilReader, path); }
ReadFont ReadFontWithFreetype(const std::string& path) { return RunReader(kFreetypeReader, path); }

std::string BdfToPcfComplaint(const std::string& path) {
  TempDir out;
  RunResult r = RunProgram("/usr/bin/bdftopcf", {"-o", out / "font.pcf", path});
  std::string pcf;
  try {
    pcf = ReadFile(out / "font.pcf");
  } catch (const std::exception&) {
  }
  // Success needs all three: a warning on stderr with exit code 0 still gives "exit 0: " and the
  // warning, and a missing output file leaves pcf empty.
  if (r.exitCode == 0 && r.err.empty() && !pcf.empty()) return "";
  return "exit " + std::to_string(r.exitCode) + ": " + r.out + r.err;
}

std::string FontconfigSpacing(const std::string& path) {
  RunResult r = RunProgram("/usr/bin/fc-query", {"--format", "%{spacing}", path});
  if (r.exitCode != 0) return "exit " + std::to_string(r.exitCode) + ": " + r.err;
  // A font without a spacing of its own is proportional.
  return r.out.empty() ? "0" : r.out;
}

}  // namespace geos::test
