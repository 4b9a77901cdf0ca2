// Presses a Stop by itself once a time has passed: sets the flag a
// computation reads between its steps, as a click on the Stop button does.
// The time runs from construction; destruction cancels it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelvaris {

class StopTimer {
 public:
  // `seconds` <= 0 sets the flag at once, so that nothing starts.
  StopTimer(std::atomic<bool>& stop, double seconds);
  ~StopTimer();
  StopTimer(const StopTimer&) = delete;
  StopTimer& operator=(const StopTimer&) = delete;

  // Whether the time ran out (the flag was set by this timer).
  bool Fired() const { return fired_.load(); }

 private:
  std::atomic<bool>& stop_;
  std::atomic<bool> fired_ = false;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: started once the members it uses exist
};

}  // namespace kelvaris
