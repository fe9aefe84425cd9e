#include "cvt/signature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos {
namespace {

using test::Bytes;

// A block 0 of `size` bytes with `text` from offset `at`.
Bytes Block0(std::string_view text, std::size_t at = cvt::kSignatureOffset,
             std::size_t size = kCvtBlock) {
  Bytes block(std::max(size, at + text.size()), 0);
  std::copy(text.begin(), text.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
  block.resize(size);
  return block;
}

TEST(SignatureTest, OnlyTheTwoSignaturesAtOffset30) {
  const std::string prg(cvt::kPrgSignature), seq(cvt::kSeqSignature);
  struct Case {
    const char* what;
    Bytes block0;
    bool signed_;
  };
  // The signature fills offsets 30 to 57, so 58 bytes is the shortest block that can pass.
  const Case cases[] = {
      {"PRG", Block0(prg), true},
      {"SEQ", Block0(seq), true},
      {"text after the 28 bytes", Block0(prg + " and more"), true},
      {"exactly as long as the signature's end", Block0(prg, 30, 58), true},
      {"one byte short", Block0(prg, 30, 57), false},
      {"empty", Bytes{}, false},
      {"lower case kind", Block0("prg formatted GEOS file V1.0"), false},
      {"another kind", Block0("USR formatted GEOS file V1.0"), false},
      {"another version", Block0("PRG formatted GEOS file V1.1"), false},
      {"last character zero", Block0(prg.substr(0, 27)), false},
      {"one byte late", Block0(prg, 31), false},
      {"one byte early", Block0(prg, 29), false},
      {"zeros", Bytes(kCvtBlock, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasCvtSignature(c.block0), c.signed_) << c.what;
}

TEST(SignatureTest, ClassIsTheTwentyBytesCutAtTheFirstZero) {
  struct Case {
    std::string field;  // what stands from offset 75, zero-filled to 20 bytes
    std::string cls;
  };
  // The length given with "ab\0cd" keeps the zero and the letters after it in the string; a plain
  // literal would end at "ab" and test nothing.
  const Case cases[] = {
      {"Paint Image V1.1", "Paint Image V1.1"},
      {"", ""},
      {std::string("ab\0cd", 5), "ab"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"\xc1\x7f x", "\xc1\x7f x"},  // GEOS characters, not host text
  };
  for (const Case& c : cases) {
    test::CvtBuilder b;
    b.Info(info::kClass, test::BytesOf(c.field));
    // A class of 20 characters has no zero of its own, so a read past offset 94 would show up as a
    // trailing Z.
    b.Author("Z");  // the field after the class, offset 95
    EXPECT_EQ(InfoBlockClass(b.infoBlock), c.cls) << c.field;
  }
}

TEST(SignatureTest, VersionTailSplitOff) {
  struct Case {
    std::string cls;
    std::string name;
    int version;
  };
  // "V1.0" has only four characters, too few for a tail. In "V1.10" the fifth character from the
  // end is the V and not a blank, so a two-digit minor isn't split off. "Text  " keeps its blanks
  // because they are stripped only along with a tail.
  const Case cases[] = {
      {"Paint Image V1.1", "Paint Image", 11},
      {"Write Image   V2.1", "Write Image", 21},
      {"x V9.9", "x", 99},
      {"A V0.0", "A", 0},
      {" V1.0", "", 10},
      {"V1.0", "V1.0", 0},
      {"PaintV1.1", "PaintV1.1", 0},
      {"Paint Image V1.10", "Paint Image V1.10", 0},
      {"Paint Image v1.1", "Paint Image v1.1", 0},
      {"Paint Image V1,1", "Paint Image V1,1", 0},
      {"Paint Image Vx.1", "Paint Image Vx.1", 0},
      {"Paint Image V1.x", "Paint Image V1.x", 0},
      {"Text  ", "Text  ", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    ClassName split = SplitClassName(c.cls);
    EXPECT_EQ(split.name, c.name) << c.cls;
    EXPECT_EQ(split.version, c.version) << c.cls;
  }
}

}  // namespace
}  // namespace geos
