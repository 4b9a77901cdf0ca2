/*
 * Waits on a thread for the given time, then sets both the shared stop flag and fired_.
 * Destruction requests a stop and joins, ending the wait early.
 */
#include "app/stop_timer.h"

#include <chrono>

namespace kelvaris {

StopTimer::StopTimer(std::atomic<bool>& stop, double seconds) : stop_(stop) {
  // The negated test also catches NaN.
  if (!(seconds > 0)) {
    fired_ = true;
    stop_ = true;
    return;
  }
  thread_ = std::jthread([this, seconds](std::stop_token cancelled) {
    std::unique_lock lock(mutex_);
    // Returns early, false, only when cancelled.
    wake_.wait_for(lock, cancelled, std::chrono::duration<double>(seconds), [] { return false; });
    if (cancelled.stop_requested()) return;
    fired_ = true;
    stop_ = true;
  });
}

StopTimer::~StopTimer() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

}  // namespace kelvaris
