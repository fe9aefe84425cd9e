#include "picture/picture_names.h"

#include <gtest/gtest.h>

namespace geos {
namespace {

TEST(PictureNames, PcxFilesTakeTheChainAsExtension) {
  struct Case {
    std::string output;
    uint8_t chain;
    std::string name;
  };
  const Case cases[] = {
      {"ALBUM.PCX", 0, "ALBUM.P00"},
      {"ALBUM.PCX", 0x7E, "ALBUM.P7E"},
      {"album", 5, "album.P05"},
      {"pics/ALBUM.X", 64, "pics/ALBUM.X40"},
      {"dir.d/album", 1, "dir.d/album.P01"},
      {"my.long.name", 2, "my.long.n02"},
      {"ALBUM.", 3, "ALBUM.P03"},
      {"", 3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictureFileName(c.output, c.chain, PictureFormat::kPcx), c.name) << c.output;
}

TEST(PictureNames, PngFilesKeepTheExtensionLast) {
  struct Case {
    std::string output;
    uint8_t chain;
    std::string name;
  };
  // The old extension is kept whole and in its own case; chain 5 is padded to "05".
  const Case cases[] = {
      {"ALBUM.PNG", 0, "ALBUM.00.PNG"},
      {"ALBUM.PNG", 0x7E, "ALBUM.7E.PNG"},
      {"write.png", 0x40, "write.40.png"},
      {"pics/ALBUM.Png", 1, "pics/ALBUM.01.Png"},
      {"dir.d/album.dat", 5, "dir.d/album.05.dat"},
      {"my.long.name", 2, "my.long.02.name"},
      {"", 3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictureFileName(c.output, c.chain, PictureFormat::kPng), c.name) << c.output;
}

TEST(PictureNames, PngBesideAPage) {
  struct Case {
    std::string page;
    uint8_t chain;
    std::string name;
  };
  // The page's extension is replaced by an upper-case ".PNG" before the chain goes in, even for
  // "doc.html".
  const Case cases[] = {
      {"DOC.HTML", 0x40, "DOC.40.PNG"},
      {"doc.html", 0x7E, "doc.7E.PNG"},
      {"out/my.doc.htm", 0x41, "out/my.doc.41.PNG"},
      {"dir.d/page", 0x42, "dir.d/page.42.PNG"},
  };
  for (const Case& c : cases) EXPECT_EQ(PngBesidePage(c.page, c.chain), c.name) << c.page;
}

}  // namespace
}  // namespace geos
