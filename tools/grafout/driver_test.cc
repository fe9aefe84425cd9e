#include "tools/grafout/driver.h"

#include "tools/grafout/error_level.h"
#include "tools/grafout/fixture_test.h"

namespace geos::grafout {
namespace {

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
  for (const Case& c : cases)
    EXPECT_EQ(ClassKind(c.name, c.version), c.kind) << c.name << c.version;
}

TEST(DriverTest, Levels) {
  EXPECT_EQ(EffectiveLevel(0, true), 1);
  EXPECT_EQ(EffectiveLevel(2, false), 2);
  EXPECT_EQ(EffectiveLevel(4, true), 4);
  // Without a screen the top level falls to 3, while 2 above passes through unchanged.
  EXPECT_EQ(EffectiveLevel(4, false), 3);
  EXPECT_EQ(EffectiveLevel(7, true), 4);
}

}  // namespace
}  // namespace geos::grafout
