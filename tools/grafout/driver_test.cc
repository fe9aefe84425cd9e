#include "tools/grafout/driver.h"

#include "tools/grafout/test_fixture.h"

namespace geos::grafout {
namespace {

TEST(DriverTest, PictureFileName) {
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
  for (const Case& c : cases) EXPECT_EQ(PictureFileName(c.output, c.chain), c.name) << c.output;
}

TEST(DriverTest, PngPictureFileNameKeepsTheExtensionLast) {
  struct Case {
    std::string output;
    uint8_t chain;
    std::string name;
  };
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

TEST(DriverTest, ClassKind) {
  struct Case {
    std::string name;
    int version;
    PictureKind kind;
  };
  const Case cases[] = {
      {"Paint Image", 10, PictureKind::kPainting},
      {"Paint Image", 19, PictureKind::kPainting},
      {"Paint Image", 20, PictureKind::kNone},
      {"Photo Scrap", 9, PictureKind::kNone},
      {"Photo Scrap", 11, PictureKind::kPhotoScrap},
      {"photo album", 10, PictureKind::kPhotoAlbum},
      {"photo album", 20, PictureKind::kPhotoAlbum},
      {"photo album", 21, PictureKind::kNamedPhotoAlbum},
      {"photo album", 22, PictureKind::kNone},
      {"Photo Album", 10, PictureKind::kNone},
      {"Write Image", 21, PictureKind::kWriteDocument},
      {"Write Image", 29, PictureKind::kWriteDocument},
      {"Write Image", 30, PictureKind::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassKind(c.name, c.version), c.kind) << c.name << c.version;
}

TEST(DriverTest, Levels) {
  EXPECT_EQ(EffectiveLevel(0, true), 1);
  EXPECT_EQ(EffectiveLevel(2, false), 2);
  EXPECT_EQ(EffectiveLevel(4, true), 4);
  EXPECT_EQ(EffectiveLevel(4, false), 3);
  EXPECT_EQ(EffectiveLevel(7, true), 4);
}

}  // namespace
}  // namespace geos::grafout
