#include "tools/prosin/picture_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "picture/rgb_picture.h"
#include "tools/prosin/scrap_picture.h"

namespace geos::prosin {
namespace {

// More jobs than workers, some slower than the ones after them: each job
// number gives its own job's chain, a failure is nothing, an exception
// comes out where the job is taken.
TEST(PictureJobs, EachJobGivesItsOwnResult) {
  for (std::size_t workers : {1u, 2u, 4u}) {
    PictureJobs jobs(workers);
    std::atomic<int> running{0}, most{0};
    for (int k = 0; k < 12; ++k) {
      const std::size_t number = jobs.Add([k, &running, &most]() -> PictureJobs::Chain {
        const int now = ++running;
        for (int seen = most.load(); seen < now && !most.compare_exchange_weak(seen, now);) {
        }
        volatile int spin = 0;
        for (int i = 0; i < (12 - k) * 20000; ++i) spin = spin + 1;
        --running;
        if (k == 5) return std::nullopt;
        if (k == 7) throw std::runtime_error("job 7");
        return std::vector<uint8_t>(static_cast<std::size_t>(k), static_cast<uint8_t>(k));
      });
      EXPECT_EQ(number, static_cast<std::size_t>(k));
    }
    EXPECT_EQ(jobs.Count(), 12u);
    for (int k = 11; k >= 0; --k) {
      if (k == 7) {
        EXPECT_THROW(jobs.Take(7), std::runtime_error);
        continue;
      }
      PictureJobs::Chain chain = jobs.Take(static_cast<std::size_t>(k));
      if (k == 5) {
        EXPECT_FALSE(chain);
        continue;
      }
      ASSERT_TRUE(chain) << k;
      EXPECT_EQ(*chain, std::vector<uint8_t>(static_cast<std::size_t>(k), static_cast<uint8_t>(k)));
    }
    EXPECT_LE(most.load(), static_cast<int>(workers));
  }
}

// The size a picture's scrap takes, told before it is read, is the size
// the scrap has when it is made.
TEST(ScrapSize, IsTheSizeOfTheScrapMade) {
  struct Case {
    int width, height, mostWidth, mostHeight;
  };
  const Case cases[] = {{640, 400, 480, 200}, {96, 64, 480, 200},   {333, 250, 320, 200},
                        {7, 3, 320, 200},     {1000, 10, 160, 200}, {10, 1000, 320, 200},
                        {321, 201, 320, 200}};
  for (const Case& c : cases) {
    RgbPicture picture{
        c.width, c.height,
        std::vector<Rgb>(static_cast<std::size_t>(c.width) * c.height, {9, 99, 199})};
    const ScrapPicture made = ScrapOfPicture(picture, c.mostWidth, c.mostHeight);
    const ScrapSize size = ScrapSizeOf(c.width, c.height, c.mostWidth, c.mostHeight);
    EXPECT_EQ(size.widthCards, made.widthCards) << c.width << " x " << c.height;
    EXPECT_EQ(size.height, made.height) << c.width << " x " << c.height;
    ASSERT_GE(made.chain.size(), 3u);
    EXPECT_EQ(made.chain[0], size.widthCards);
  }
}

}  // namespace
}  // namespace geos::prosin
