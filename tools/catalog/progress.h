// CATALOG's progress line: files found, then files done of files found, and
// the volume at hand, redrawn in place on the terminal that standard error
// shows; nothing at all when standard error is no terminal (a pipe, a log)
// or the run is quiet. Owns the line's state; the counting is the caller's.
#pragma once

#include <cstddef>
#include <string>

namespace geos::catalog {

class Progress {
 public:
  explicit Progress(bool shown) : shown_(shown) {}
  ~Progress() { Clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  bool Shown() const { return shown_; }
  void Found(std::size_t files, const std::string& volume);
  void Done(std::size_t done, std::size_t found, const std::string& volume);
  // The line removed, so that what follows starts on a clean line.
  void Clear();

 private:
  void Draw(const std::string& text);
  bool shown_;
  bool drawn_ = false;
  std::string last_;
};

// The line's text (host text), cut to fit a terminal of 80 columns.
std::string FoundLine(std::size_t files, const std::string& volume);
std::string DoneLine(std::size_t done, std::size_t found, const std::string& volume);

}  // namespace geos::catalog
