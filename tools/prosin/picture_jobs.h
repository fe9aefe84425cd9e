// The pictures of a document encoded side by side with the layout of its
// text: the layout needs only each picture's size in cards, which the
// picture's header gives, so the reading, scaling, card fitting and
// compaction of the pictures run on worker threads meanwhile and their
// chains are taken when the converted file is written.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace geos::prosin {

// Jobs that each give a chain of bytes, or nothing when the picture turned
// out unreadable after all (the caller then makes the document again the
// plain way). At most `workers` threads, started as jobs come.
class PictureJobs {
 public:
  using Chain = std::optional<std::vector<uint8_t>>;

  explicit PictureJobs(std::size_t workers) : most_(workers == 0 ? 1 : workers) {}
  PictureJobs(const PictureJobs&) = delete;
  PictureJobs& operator=(const PictureJobs&) = delete;
  // Waits for the jobs still running; what they give is dropped.
  ~PictureJobs();

  // The job's number, from 0 in the order they are added.
  std::size_t Add(std::function<Chain()> job);
  std::size_t Count() const;
  // Waits for the job; an exception it threw is thrown here.
  Chain Take(std::size_t job);

 private:
  struct Slot {
    std::function<Chain()> job;
    bool done = false;
    Chain chain;
    std::exception_ptr failure;
  };
  void Work();

  const std::size_t most_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Slot> slots_;  // a deque: slots stay where they are as more come
  std::size_t next_ = 0;    // the first job no worker has taken
  std::size_t idle_ = 0;    // workers waiting for a job
  bool closing_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace geos::prosin
