#include "cvt/geos_class.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace geos {
namespace {

// Class names compare exactly: GEOS writes "Text  Scrap" with two blanks and
// the albums in lower case, and a name spelt otherwise is another class.
TEST(GeosClassTest, NamesCompareExactly) {
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"Paint Image", true},  {"Photo Scrap", true},   {"photo album", true},
      {"Write Image", true},  {"Text  Scrap", true},   {"text album", true},
      {"Notes", true},        {"Text Scrap", false},   {"Photo Album", false},
      {"paint image", false}, {"Write Image ", false}, {"", false},
  };
  for (const Case& c : cases) {
    const GeosClass* cls = FindGeosClass(c.name);
    EXPECT_EQ(cls != nullptr, c.found) << c.name;
    if (cls != nullptr) {
      EXPECT_EQ(cls->name, c.name);
    }
  }
}

// The versions each converter accepts, at both ends of each range.
TEST(GeosClassTest, VersionsEachConverterAccepts) {
  struct Case {
    const char* name;
    int version;
    bool pictures, text;
  };
  const Case cases[] = {
      {"Paint Image", 10, true, false},  {"Paint Image", 19, true, false},
      {"Paint Image", 20, false, false}, {"Photo Scrap", 9, false, false},
      {"photo album", 21, true, false},  {"photo album", 22, false, false},
      {"Write Image", 21, true, true},   {"Write Image", 22, true, false},
      {"Write Image", 29, true, false},  {"Write Image", 30, false, false},
      {"Text  Scrap", 20, false, true},  {"Text  Scrap", 21, false, false},
      {"text album", 21, false, true},   {"Notes", 10, false, true},
      {"Notes", 11, false, false},       {"Notes", 0, false, false},
  };
  for (const Case& c : cases) {
    const GeosClass* cls = FindGeosClass(c.name);
    ASSERT_NE(cls, nullptr) << c.name;
    EXPECT_EQ(cls->pictures.Holds(c.version), c.pictures) << c.name << " " << c.version;
    EXPECT_EQ(cls->text.Holds(c.version), c.text) << c.name << " " << c.version;
  }
}

// Every row is read by some converter, names and kinds are unique, and a
// class PROSOUT reads has the title its lines show.
TEST(GeosClassTest, EveryRowIsItsOwnClass) {
  std::set<std::string> names;
  std::set<GeosKind> kinds;
  for (const GeosClass& cls : GeosClasses()) {
    EXPECT_TRUE(names.insert(std::string(cls.name)).second) << cls.name;
    EXPECT_TRUE(kinds.insert(cls.kind).second) << cls.name;
    EXPECT_FALSE(cls.pictures.Empty() && cls.text.Empty()) << cls.name;
    EXPECT_EQ(cls.title.empty(), cls.text.Empty()) << cls.name;
  }
}

}  // namespace
}  // namespace geos
