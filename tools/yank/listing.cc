#include "tools/yank/listing.h"

#include <array>
#include <string>

#include "cvt/geos_date.h"
#include "cvt/signature.h"
#include "disk/free_blocks.h"
#include "disk/native.h"
#include "cvt/petscii_name.h"
#include "frame/bytes.h"
#include "frame/output.h"
#include "frame/text.h"
#include "tools/yank/chain_copy.h"
#include "tools/yank/extractor.h"

namespace geos {
namespace {

// Column widths: a name of 16 characters with its quotes, the size as a
// drive counts it (up to 65535 blocks), the GEOS structure and type names,
// the class of 20 characters.
constexpr std::size_t kNameColumn = 18;
constexpr int kBlocksColumn = 5;
constexpr std::size_t kStructureColumn = 4;
constexpr std::size_t kGeosTypeColumn = 4;
constexpr std::size_t kClassColumn = 20;
constexpr uint8_t kCbmKindMask = 0x07;
constexpr uint8_t kCbmClosed = 0x80;  // clear: a file left open, "*PRG" on a drive
constexpr uint8_t kCbmLocked = 0x40;  // "PRG<"

std::string PadTo(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The type as a drive lists it: "*" before a file left open, "<" after a
// locked one.
std::string CbmTypeColumn(uint8_t type) {
  std::string text = (type & kCbmClosed) ? " " : "*";
  text += kCbmTypeNames[type & kCbmKindMask];
  text += (type & kCbmLocked) ? "<" : " ";
  return text;
}

std::string GeosTypeName(uint8_t type) {
  return type < kGeosTypeNames.size() ? std::string(kGeosTypeNames[type]) : FormatDecimal(type, 0);
}

// The class from the info block, in host text; empty when the block
// cannot be read (the error is not the listing's to report).
std::string ClassOf(const DiskImage& image, const DirEntry& entry) {
  std::array<uint8_t, kBlockSize> block;
  if (image.ReadBlock(entry[dir::kInfoTrack], entry[dir::kInfoSector], block)) return "";
  InfoBlock info;
  std::copy(block.begin() + kLinkBytes, block.end(), info.begin());
  return GeosStringToText(InfoBlockClass(info));
}

std::string StructureName(uint8_t structure) {
  return structure == 0 ? "SEQ" : structure == 1 ? "VLIR" : FormatDecimal(structure, 0);
}

// The columns of a GEOS file: structure, GEOS type, class and date.
void SetGeosFields(ListingFields& fields, const DirEntry& entry, const std::string& cls) {
  fields.geos = true;
  fields.structure = StructureName(entry[dir::kStructure]);
  fields.geosType = GeosTypeName(entry[dir::kGeosType]);
  fields.geosClass = cls;
  if (std::optional<GeosDate> date = ReadGeosDate(entry)) fields.date = FormatGeosDate(*date);
}

std::string GeosColumns(const ListingFields& fields) {
  std::string columns = "  " + PadTo(fields.structure, kStructureColumn) + "  " +
                        PadTo(fields.geosType, kGeosTypeColumn) + "  " +
                        PadTo(fields.geosClass, kClassColumn);
  if (!fields.date.empty()) columns += "  " + fields.date;
  return columns;
}

// The name as the listing's column holds it: its host text when that fits
// the column, else one character a byte, a byte that the text shows as
// several characters ("{160}", "^A") as ".", so that the columns after it
// stay in place.
std::string ColumnName(const GeosName& name) {
  if (name.text.size() + 2 <= kNameColumn) return name.text;
  std::string shown;
  for (char c : name.raw) {
    std::string one = GeosStringToText(std::string(1, c));
    shown += one.size() == 1 ? one : ".";
  }
  return shown.substr(0, kNameColumn - 2);
}

void SetFirstFields(ListingFields& fields, const DirEntry& entry, const GeosName& name,
                    bool subdirectory = false) {
  fields.name = name.text;
  std::string type = CbmTypeColumn(entry[dir::kCbmType]);
  if (subdirectory) type.replace(1, 3, "DIR");
  while (!type.empty() && type.front() == ' ') type.erase(type.begin());
  while (!type.empty() && type.back() == ' ') type.pop_back();
  fields.cbmType = type;
  fields.blocks = FormatDecimal(ReadWord(entry, dir::kSizeBlocks), 0);
}

std::string FirstColumns(const DirEntry& entry, const GeosName& name, bool subdirectory = false) {
  std::string type = CbmTypeColumn(entry[dir::kCbmType]);
  if (subdirectory) type.replace(1, 3, "DIR");
  return PadTo("\"" + ColumnName(name) + "\"", kNameColumn) + " " + type +
         FormatDecimal(ReadWord(entry, dir::kSizeBlocks), kBlocksColumn);
}

std::string Trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

ListingFields ListingFieldsOf(const DirEntry& entry, const GeosName& name, const DiskImage* image) {
  ListingFields fields;
  if (image != nullptr && IsSubdirectory(*image, entry)) {
    SetFirstFields(fields, entry, name, true);
    return fields;
  }
  SetFirstFields(fields, entry, name);
  if (image != nullptr && HasGeosType(entry) && HasInfoBlock(*image, entry))
    SetGeosFields(fields, entry, ClassOf(*image, entry));
  return fields;
}

ListingFields ConvertedListingFields(const DirEntry& shown, const GeosName& name,
                                     std::span<const uint8_t> converted) {
  ListingFields fields;
  DirEntry own{};
  InfoBlock info{};
  if (converted.size() < kCvtBlock + info.size()) return ListingFieldsOf(shown, name, nullptr);
  std::copy_n(converted.begin(), own.size(), own.begin());
  std::copy_n(converted.begin() + kCvtBlock, info.size(), info.begin());
  // The file's own entry, as the disk it came from listed it, under the
  // name the container gives it.
  SetFirstFields(fields, own, name);
  if (HasGeosType(own)) SetGeosFields(fields, own, GeosStringToText(InfoBlockClass(info)));
  return fields;
}

std::string ListingLine(const DirEntry& entry, const GeosName& name, const DiskImage* image) {
  if (image != nullptr && IsSubdirectory(*image, entry))
    return Trimmed(FirstColumns(entry, name, true));
  std::string line = FirstColumns(entry, name);
  ListingFields fields = ListingFieldsOf(entry, name, image);
  if (fields.geos) line += GeosColumns(fields);
  return Trimmed(line);
}

std::string ConvertedListingLine(const DirEntry& shown, const GeosName& name,
                                 std::span<const uint8_t> converted) {
  if (converted.size() < kCvtBlock + sizeof(InfoBlock)) return ListingLine(shown, name, nullptr);
  DirEntry own{};
  std::copy_n(converted.begin(), own.size(), own.begin());
  std::string line = FirstColumns(own, name);
  ListingFields fields = ConvertedListingFields(shown, name, converted);
  if (fields.geos) line += GeosColumns(fields);
  return Trimmed(line);
}

void ListEntry(const DirEntry& entry, const GeosName& name, const DiskImage* image, int depth) {
  WriteLine(std::string(static_cast<std::size_t>(2 * depth), ' ') +
            ListingLine(entry, name, image));
}

void ListConverted(const DirEntry& entry, const GeosName& name,
                   std::span<const uint8_t> converted) {
  WriteLine(ConvertedListingLine(entry, name, converted));
}

void ListBlocksFree(const DiskImage& image) {
  WriteLine(FormatDecimal(DiskBlocksFree(image), 0) + " blocks free.");
}

void ListPartitions(const CmdTable& table, int chosen, const std::string& shownName) {
  WriteLine("CMD " + std::string(table.layout.name) + " image <" + shownName + ">");
  for (const CmdPartition& p : table.partitions) {
    std::string line = p.number == chosen ? "* " : "  ";
    line += FormatDecimal(p.number, 2) + " " +
            PadTo("\"" + PetsciiToText(p.name) + "\"", kNameColumn) + " " +
            PadTo(PartitionTypeName(p.type), 8) +
            FormatDecimal(static_cast<int32_t>(p.blocks), kBlocksColumn) + " blocks";
    if (!p.fault.empty()) line += "  " + p.fault;
    WriteLine(line);
  }
}

}  // namespace geos
