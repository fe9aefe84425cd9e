#include "tools/catalog/progress.h"

#include <cstdint>

#include "frame/charset.h"
#include "frame/output.h"
#include "frame/text.h"
#include "host/streams.h"

namespace geos::catalog {
namespace {

constexpr std::size_t kLineWidth = 79;  // the last column stays free: no wrap

// The volume's path is a host name: shown as reports show one, its control
// characters as "?", so that no name can move the cursor or begin an
// escape sequence of the terminal.
std::string Fitted(std::string line, const std::string& volume) {
  if (line.size() >= kLineWidth) return line.substr(0, kLineWidth);
  const std::size_t room = kLineWidth - line.size();
  // The end of a long path says more than its start; the cut falls before
  // a character, not inside one.
  if (volume.size() <= room) return line + ShownName(volume);
  std::size_t from = volume.size() - (room > 3 ? room - 3 : 0);
  while (from < volume.size() && (static_cast<uint8_t>(volume[from]) & 0xC0) == 0x80) ++from;
  return line + "..." + ShownName(volume.substr(from));
}

}  // namespace

std::string FoundLine(std::size_t files, const std::string& volume) {
  return Fitted("CATALOG: " + std::to_string(files) + " files found  ", volume);
}

std::string DoneLine(std::size_t done, std::size_t found, const std::string& volume) {
  return Fitted("CATALOG: " + std::to_string(done) + " of " + std::to_string(found) + " files  ",
                volume);
}

void Progress::Found(std::size_t files, const std::string& volume) {
  if (shown_) Draw(FoundLine(files, volume));
}

void Progress::Done(std::size_t done, std::size_t found, const std::string& volume) {
  if (shown_) Draw(DoneLine(done, found, volume));
}

void Progress::Draw(const std::string& text) {
  if (text == last_ && drawn_) return;
  last_ = text;
  std::string line;
  AppendInCharset(line, text, ErrorCharset());
  // Back to the line's start, the text, and the rest of the old line erased.
  WriteStandardErrorRaw("\r" + line + "\x1b[K");
  drawn_ = true;
}

void Progress::Clear() {
  if (!drawn_) return;
  WriteStandardErrorRaw("\r\x1b[K");
  drawn_ = false;
  last_.clear();
}

}  // namespace geos::catalog
