#include "archive/gzip.h"

#include <array>

#include <gtest/gtest.h>

#include "host/files.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

using test::Bytes;
using test::GzipMember;
using test::Joined;
using test::Pattern;

// More than the 64 KiB that one round of Inflate can put out: 70,000 bytes take a full buffer of
// 65,536 and 4,464 more.
const Bytes kData = Pattern(70000, 3);
const std::string kTruncated = "corrupt gzip data [truncated]";

Bytes Flipped(Bytes bytes, std::size_t at) {
  bytes.at(at) ^= 0x55;
  return bytes;
}

TEST(gzip, UnpacksMembersPaddingAndFaults) {
  const Bytes member = GzipMember(kData);
  const Bytes small = GzipMember(test::BytesOf("GEOS"));
  struct Case {
    const char* what;
    Bytes input;
    Bytes expected;
    std::string fault;
  };
  const Case cases[] = {
      {"one member", member, kData, ""},
      {"stored, not deflated", GzipMember(kData, 0), kData, ""},
      {"members one after another", Joined({member, small, GzipMember({})}),
       Joined({kData, test::BytesOf("GEOS")}), ""},
      {"an empty member", GzipMember({}), {}, ""},
      {"zero padding after the last member", Joined({small, Bytes(600, 0)}), test::BytesOf("GEOS"),
       ""},
      {"garbage after the last member",
       Joined({small, test::BytesOf("junk")}),
       {},
       "corrupt gzip data [trailing garbage]"},
      {"garbage after padding",
       Joined({small, Bytes(3, 0), Bytes{7}}),
       {},
       "corrupt gzip data [trailing garbage]"},
      {"a second member cut short",
       Joined({small, Bytes(small.begin(), small.begin() + 12)}),
       {},
       kTruncated},
      {"nothing at all", {}, {}, kTruncated},
      {"the magic alone", {0x1F, 0x8B}, {}, kTruncated},
      {"a wrong method", Flipped(small, 2), {}, "corrupt gzip data [unknown compression method]"},
      {"a wrong checksum",
       Flipped(small, small.size() - 6),
       {},
       "corrupt gzip data [incorrect data check]"},
      {"a wrong length",
       Flipped(small, small.size() - 2),
       {},
       "corrupt gzip data [incorrect length check]"},
  };
  for (const Case& c : cases) {
    Unpacked got = Gunzip(c.input);
    EXPECT_EQ(got.fault, c.fault) << c.what;
    EXPECT_EQ(got.bytes, c.expected) << c.what;
  }
}

TEST(gzip, EveryCutIsAFaultNeverData) {
  const Bytes member = GzipMember(Pattern(3000, 9));
  // Starts at 0, where no member was begun, and ends one byte short of the whole; the last cuts
  // have all the data and lack part of the trailer.
  for (std::size_t size = 0; size < member.size(); ++size) {
    Unpacked got = Gunzip(std::span(member).first(size));
    EXPECT_FALSE(got.fault.empty()) << size;
    EXPECT_TRUE(got.bytes.empty()) << size;
  }
}

TEST(gzip, PiecesOfAnySizeGiveTheSameData) {
  const Bytes input = Joined({GzipMember(kData), GzipMember(Pattern(10, 1)), Bytes(5, 0)});
  const Bytes expected = Joined({kData, Pattern(10, 1)});
  // Steps of 1 part the second member's magic bytes and feed the padding byte by byte, which puts
  // the state kept between calls of Feed to use.
  for (std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    GzipUnpacker unpacker;
    for (std::size_t at = 0; at < input.size(); at += step) {
      ASSERT_TRUE(unpacker.Feed(std::span(input).subspan(at, std::min(step, input.size() - at))));
    }
    Unpacked got = unpacker.Finish();
    EXPECT_EQ(got.fault, "") << step;
    EXPECT_EQ(got.bytes, expected) << step;
  }
}

// Data past the bound whose checksum is wrong as well: too large, whether
// the checksum arrives with the last data or in a piece of its own.
TEST(gzip, TheBoundComesBeforeTheChecksumInAnyPieces) {
  // 1,001 bytes against a bound of 1,000, with the flipped bit in the checksum. Fed whole, zlib
  // makes the last byte and meets the bad checksum in one call; fed by single bytes, it meets them
  // in separate calls.
  Bytes member = GzipMember(Bytes(1001, 0));
  member[member.size() - 6] ^= 1;
  for (std::size_t step : {std::size_t{1}, std::size_t{5}, member.size()}) {
    GzipUnpacker unpacker(1000);
    for (std::size_t at = 0; at < member.size(); at += step) {
      if (!unpacker.Feed(std::span(member).subspan(at, std::min(step, member.size() - at)))) break;
    }
    EXPECT_EQ(unpacker.Finish().fault, "gzip data too large [more than 16 MiB]") << step;
  }
}

TEST(gzip, StopsAtTheBound) {
  const Bytes exact = GzipMember(Bytes(1000, 0));
  EXPECT_EQ(Gunzip(exact, 1000).bytes.size(), 1000u);
  EXPECT_EQ(Gunzip(exact, 999).fault, "gzip data too large [more than 16 MiB]");
  // A bomb: 64 MiB of zeros in some 64 KiB, refused at the default bound
  // without unpacking all of it.
  const Bytes bomb = GzipMember(Bytes(std::size_t{64} << 20, 0), 9);
  // The input itself is far below the bound, so it is the unpacked size that gets refused.
  ASSERT_LT(bomb.size(), 100000u);
  Unpacked got = Gunzip(bomb);
  EXPECT_EQ(got.fault, "gzip data too large [more than 16 MiB]");
  EXPECT_TRUE(got.bytes.empty());
}

TEST(gzip, AStreamGivesTheDataAndACheckTheFault) {
  const Bytes data = Pattern(100000, 7);
  const Bytes member = GzipMember(data);
  struct Case {
    const char* what;
    Bytes bytes;
    std::string fault;
  };
  const Case cases[] = {
      {"whole, two members", Joined({member, GzipMember(Pattern(10, 1))}), ""},
      {"a wrong checksum", Flipped(member, member.size() - 6),
       "corrupt gzip data [incorrect data check]"},
      {"a wrong length", Flipped(member, member.size() - 2),
       "corrupt gzip data [incorrect length check]"},
      {"cut short", Bytes(member.begin(), member.end() - 3), kTruncated},
  };
  for (const Case& c : cases) {
    auto file = HostFile::InMemory("A.GZ", c.bytes, true);
    EXPECT_EQ(CheckGzip(*file), c.fault) << c.what;
    GunzipStream stream(*file);
    Bytes got;
    std::array<uint8_t, 777> piece;
    for (std::size_t n; (n = stream.Read(piece)) > 0;)
      got.insert(got.end(), piece.begin(), piece.begin() + n);
    EXPECT_EQ(stream.Fault(), c.fault) << c.what;
    if (c.fault.empty()) {
      EXPECT_EQ(got, Joined({data, Pattern(10, 1)})) << c.what;
    }
  }
  // No bound: a stream gives more than a look into memory would hold.
  auto big = HostFile::InMemory("B.GZ", GzipMember(Bytes(std::size_t{20} << 20, 1), 9), true);
  EXPECT_EQ(CheckGzip(*big), "");
}

}  // namespace
}  // namespace geos
