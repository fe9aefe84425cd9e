// Runs a fuzz target without libFuzzer: over its built-in seeds, over the
// files named on the command line (a corpus or a crash file), or writes the
// seeds into a directory (--write-seeds DIR) to start a fuzzing run from.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

void RunOne(const std::vector<uint8_t>& input) {
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

std::vector<uint8_t> Load(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--write-seeds") {
    fs::create_directories(args[1]);
    int n = 0;
    for (const auto& seed : geos::fuzz::FuzzSeeds()) {
      std::ofstream f(fs::path(args[1]) / ("seed" + std::to_string(n++)), std::ios::binary);
      f.write(reinterpret_cast<const char*>(seed.data()),
              static_cast<std::streamsize>(seed.size()));
    }
    std::printf("%d seeds written\n", n);
    return 0;
  }
  int runs = 0;
  if (args.empty()) {
    for (const auto& seed : geos::fuzz::FuzzSeeds()) {
      RunOne(seed);
      // Every shorter prefix too: truncated input is the commonest damage.
      for (std::size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 64) {
        RunOne(std::vector<uint8_t>(seed.begin(), seed.begin() + static_cast<long>(cut)));
        ++runs;
      }
      ++runs;
    }
  }
  for (const std::string& a : args) {
    if (fs::is_directory(a)) {
      for (const auto& e : fs::directory_iterator(a)) {
        RunOne(Load(e.path()));
        ++runs;
      }
    } else {
      RunOne(Load(a));
      ++runs;
    }
  }
  std::printf("%d inputs run\n", runs);
  return 0;
}
