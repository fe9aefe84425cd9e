/*
 * Checks that a new mapping reads as zero over the whole requested size and that its last byte,
 * index 62719, takes a write.
 */
#include "host/memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace geos {
namespace {

TEST(MemoryTest, PagesComeZeroedAndWritable) {
  constexpr std::size_t kSize = 62720;
  SystemPages pages = AllocateZeroedPages(kSize);
  ASSERT_TRUE(pages);
  EXPECT_TRUE(std::all_of(pages.get(), pages.get() + kSize, [](uint8_t b) { return b == 0; }));
  pages[kSize - 1] = 0xAB;
  EXPECT_EQ(pages[kSize - 1], 0xAB);
}

}  // namespace
}  // namespace geos
