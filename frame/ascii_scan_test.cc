#include "frame/ascii_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace geos {
namespace {

// Every byte at the edges of the printable range, at every place of a word
// and past a whole word, ends the run exactly there; the bytes inside do not.
TEST(AsciiScanTest, PrintableRunsEndAtTheFirstOtherByte) {
  for (int stop : {0, 31, 127, 128, 0xFF, 10}) {
    for (std::size_t place = 0; place < 20; ++place) {
      std::string text(24, 'a');
      text[3] = ' ';
      text[5] = '~';
      text[place] = static_cast<char>(stop);
      EXPECT_EQ(PrintableEnd(text.data(), 0, text.size()), place)
          << "byte " << stop << " at " << place;
    }
  }
  const std::string plain = " !AZaz~0123456789 ~~~~";
  EXPECT_EQ(PrintableEnd(plain.data(), 0, plain.size()), plain.size());
  EXPECT_EQ(PrintableEnd(plain.data(), 2, 9), 9u);  // the end given, not the string's
  EXPECT_EQ(PrintableEnd(plain.data(), 5, 5), 5u);
}

}  // namespace
}  // namespace geos
