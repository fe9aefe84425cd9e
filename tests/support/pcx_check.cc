/*
 * Has PIL compare a picture with expected colours or with a second picture. Each check is a Python
 * script that prints its verdict and exits with 0 even when it finds a difference, so callers must
 * look at the returned text.
 */
#include "tests/support/pcx_check.h"

#include "tests/support/bitmap_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

// Comparing as RGB makes palette order irrelevant. The size is checked first because the loop's
// offsets assume equal widths: at width 320, i = 963 is pixel number 321, reported as 1,1.
const char kPilCheck[] = R"(
import sys
from PIL import Image
pcx, raw, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
im = Image.open(pcx)
if im.size != (width, height):
    print("size %dx%d" % im.size); sys.exit(0)
got = im.convert("RGB").tobytes()
want = open(raw, "rb").read()
for i in range(0, len(want), 3):
    if got[i:i+3] != want[i:i+3]:
        p = i // 3
        print("pixel %d,%d is %s, not %s" % (p % width, p // width, got[i:i+3].hex(), want[i:i+3].hex()))
        sys.exit(0)
print("ok")
)";

const char kPilCompare[] = R"(
import sys
from PIL import Image
a, b = Image.open(sys.argv[1]), Image.open(sys.argv[2])
print(a.format, a.mode, end=" ")
if a.size != b.size:
    print("size %dx%d, not %dx%d" % (a.size + b.size)); sys.exit(0)
pa, pb = a.convert("RGB").tobytes(), b.convert("RGB").tobytes()
for i in range(0, len(pa), 3):
    if pa[i:i+3] != pb[i:i+3]:
        p = i // 3
        print("pixel %d,%d is %s, not %s" % (p % a.size[0], p // a.size[0], pa[i:i+3].hex(), pb[i:i+3].hex()))
        sys.exit(0)
print("ok")
)";

// Debian's python3 carries PIL (python3-pil); another python3 on PATH may not.
std::string RunPil(const char* script, std::vector<std::string> args) {
  TempDir checks;
  WriteFile(checks / "check.py", script);
  // The script must come first, so that the caller's first argument arrives as sys.argv[1].
  args.insert(args.begin(), checks / "check.py");
  RunResult r = RunProgram("/usr/bin/python3", args);
  // With stderr joined on, a Python traceback shows up in the result and keeps it from reading as
  // a plain "ok".
  return r.out + r.err;
}

}  // namespace

std::string PilCheck(const std::string& pcxPath, int width, int height,
                     const std::vector<uint8_t>& colours) {
  // Three bytes per pixel in line order, the layout that the script's tobytes() gives.
  Bytes rgb;
  for (uint8_t c : colours) {
    const auto& v = C64Colours().at(c);
    rgb.insert(rgb.end(), v.begin(), v.end());
  }
  TempDir expected;
  WriteBytes(expected / "expected.rgb", rgb);
  return RunPil(kPilCheck, {pcxPath, expected / "expected.rgb", std::to_string(width),
                            std::to_string(height)});
}

std::string PilSamePixels(const std::string& path, const std::string& reference) {
  return RunPil(kPilCompare, {path, reference});
}

}  // namespace geos::test
