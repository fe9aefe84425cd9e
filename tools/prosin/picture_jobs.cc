#include "tools/prosin/picture_jobs.h"

#include <utility>

namespace geos::prosin {

PictureJobs::~PictureJobs() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : workers_) t.join();
}

std::size_t PictureJobs::Add(std::function<Chain()> job) {
  std::size_t number;
  {
    std::lock_guard lock(mutex_);
    number = slots_.size();
    slots_.push_back({.job = std::move(job)});
    // A new worker while more jobs wait than idle workers can take.
    if (slots_.size() - next_ > idle_ && workers_.size() < most_)
      workers_.emplace_back([this] { Work(); });
  }
  changed_.notify_all();
  return number;
}

std::size_t PictureJobs::Count() const {
  std::lock_guard lock(mutex_);
  return slots_.size();
}

PictureJobs::Chain PictureJobs::Take(std::size_t job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return slots_[job].done; });
  Slot& slot = slots_[job];
  if (slot.failure) std::rethrow_exception(slot.failure);
  return std::move(slot.chain);
}

void PictureJobs::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    changed_.wait(lock, [&] { return closing_ || next_ < slots_.size(); });
    --idle_;
    if (closing_) return;  // what has not begun is dropped
    Slot& slot = slots_[next_++];
    std::function<Chain()> job = std::move(slot.job);
    lock.unlock();
    Chain chain;
    std::exception_ptr failure;
    try {
      chain = job();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    slot.chain = std::move(chain);
    slot.failure = failure;
    slot.done = true;
    changed_.notify_all();
  }
}

}  // namespace geos::prosin
