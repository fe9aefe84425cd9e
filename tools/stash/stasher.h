// What STASH does with each host file: a converted file becomes the GEOS
// file it holds, any other file a plain file; each is put onto the image
// with its line and, when refused, its error line. The image is surveyed
// first (damaged chains are refused) and checked last. Reading the command
// line and writing the image file is stash.h's; the disk work
// disk/image_writer.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/input.h"
#include "disk/image_writer.h"
#include "disk/survey.h"
#include "disk/writable_image.h"

namespace geos {

class Stasher {
 public:
  // Surveys the image. One whose chains are damaged (blocks used twice,
  // loops, links out of the image) is not written onto: the damage is
  // listed, then Fatal.
  // wholeNames: plain files' host names are read as YANK /W writes them.
  Stasher(WritableImage& image, bool overwrite, bool wholeNames = false);

  // Reads the host file through the front door (input/: gzipped, in a PC64
  // file) and puts it on.
  void StashHostFile(const std::string& hostName);
  // The same for the bytes of a host file in hand.
  void StashBytes(const std::string& hostName, std::vector<uint8_t> bytes);

  // The map settled and the result checked: true when the image is to be
  // written (something changed, or it is new). Fatal when the result has a
  // finding the image did not have before, or damage of any kind.
  bool Finish(bool newImage);
  int BlocksFree() const { return writer_.BlocksFree(); }
  // The survey of the image as it was, and of the result once Finish has
  // said it is to be written.
  const DiskSurvey& SurveyBefore() const { return before_; }
  const DiskSurvey& SurveyAfter() const { return after_; }

  // Where the entries replaced under /O were (directory block and offset),
  // in the order they were replaced: an entry STASH replaced may come out
  // byte for byte as the old one, so only this tells it from one left alone.
  struct Slot {
    int32_t block;
    int offset;
    bool operator==(const Slot&) const = default;
  };
  const std::vector<Slot>& ReplacedSlots() const { return replaced_; }

 private:
  void StashInput(const std::string& hostName, Input input);
  std::string Put(const FileToPut& file);

  WritableImage& image_;
  ImageWriter writer_;
  bool overwrite_;
  bool wholeNames_;
  DiskSurvey before_;
  DiskSurvey after_;
  std::vector<Slot> replaced_;
};

// Each finding a line; with damageOnly only the chain damage.
void PrintFindings(const std::vector<Finding>& findings, bool damageOnly);

}  // namespace geos
