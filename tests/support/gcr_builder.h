// Writes G64 and G71 files for tests: every sector of a D64 or D71 image as
// a 1541 formats it (sync, header block, gap, sync, data block, gap) in
// GCR, and the damage a test asks for: bits flipped in a header or a data
// block, a header or data block left out, a wrong disk ID, a track without
// sync marks, bit streams that do not start on a byte. Written from the
// format description, independent of disk/ (and of cc1541).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos::test {

// Four bytes to five GCR bytes each; bytes.size() a multiple of 4.
Bytes GcrEncode(const Bytes& bytes);

class GcrBuilder {
 public:
  // A G64 of a 1541 image of 35, 40, 41 or 42 tracks (the extra tracks of
  // 17 sectors each), or a G71 of a 1571 image (70 tracks). The headers
  // carry the ID of the image's header block (18/0, bytes 162 and 163).
  static GcrBuilder G64(const Bytes& image, int tracks = 35);
  static GcrBuilder G71(const Bytes& image);

  // The two ID bytes every header carries, in the order the header block
  // of the disk names them.
  GcrBuilder& Id(uint8_t first, uint8_t second);
  // A wrong ID in one sector's header (with its checksum made to match).
  GcrBuilder& HeaderId(int track, int sector, uint8_t first, uint8_t second);
  // One bit of the GCR bits of a sector's header block (0 to 79) or data
  // block (0 to 2599, bits 0 to 9 being its mark 0x07) turned over.
  GcrBuilder& FlipHeaderBit(int track, int sector, int bit);
  GcrBuilder& FlipDataBit(int track, int sector, int bit);
  // A sector written without its header (sync and block) or without its
  // data block: gap bytes in their place.
  GcrBuilder& DropHeader(int track, int sector);
  GcrBuilder& DropData(int track, int sector);
  // A sector whose data checksum byte is off by one (its GCR well formed).
  GcrBuilder& BadDataChecksum(int track, int sector);
  // A track whose sync marks are all written as gap bytes.
  GcrBuilder& NoSync(int track);
  // A track the file holds no data for (offset 0).
  GcrBuilder& Unformatted(int track);
  // A formatted track beyond the image's: empty sectors (zeros).
  GcrBuilder& ExtraTrack(int track);
  // Every track's bits start this many bits later in its stream: the bits
  // cut from the end are put in front, so syncs fall between bytes and a
  // sector may run on over the end of the track into its start.
  GcrBuilder& Rotate(int bits);
  // The number of table entries (84 for a G64 as nibblers write it, 168
  // for a G71) and the largest track size in the header (7928).
  GcrBuilder& Entries(int entries);
  GcrBuilder& MaxTrackSize(int size);
  // Half-tracks hold data too (a copy of the whole track before them), as
  // some nibblers store them.
  GcrBuilder& HalfTracks();

  Bytes Build() const;

  // The sectors each track of the kind has.
  static int Sectors(bool doubleSided, int track);

 private:
  GcrBuilder(const Bytes& image, int tracks, bool doubleSided);
  struct Damage {
    int headerFlip = -1, dataFlip = -1;
    bool noHeader = false, noData = false, badChecksum = false;
    bool wrongId = false;
    uint8_t id[2] = {0, 0};
  };
  Bytes Track(int track) const;  // its bits, whole bytes
  int Entry(int track) const;    // the table entry of a whole track

  Bytes image_;
  int tracks_;
  bool doubleSided_;
  uint8_t id_[2] = {0, 0};
  std::map<std::pair<int, int>, Damage> damage_;
  std::set<int> noSync_, unformatted_, extra_;
  int rotate_ = 0;
  int entries_;
  int maxTrackSize_ = 7928;
  bool halfTracks_ = false;
};

// A G64 (or G71) whose whole tracks 1, 2, ... hold exactly these bytes.
Bytes G64OfTracks(const std::vector<Bytes>& tracks, bool doubleSided = false,
                  int maxTrackSize = 7928);

// The offset the track table gives for an entry, and a new one.
uint32_t G64EntryOffset(const Bytes& g64, int entry);
void SetG64EntryOffset(Bytes& g64, int entry, uint32_t offset);

}  // namespace geos::test
