// The timer that presses a computation's Stop once its time has passed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/stop_timer.h"

namespace kelvaris {
namespace {

TEST(StopTimer, NoTimeStopsAtOnceAShortTimeLaterAndALongOneNeverWhenCancelled) {
  {
    std::atomic<bool> stop = false;
    StopTimer timer(stop, 0);
    EXPECT_TRUE(stop.load()) << "set before anything starts";
    EXPECT_TRUE(timer.Fired());
  }
  {
    std::atomic<bool> stop = false;
    StopTimer timer(stop, 0.05);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!stop.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(stop.load());
    EXPECT_TRUE(timer.Fired());
  }
  {
    // Ended long before its time: the destructor returns at once and the
    // flag is left alone.
    std::atomic<bool> stop = false;
    const auto t0 = std::chrono::steady_clock::now();
    {
      StopTimer timer(stop, 3600);
      EXPECT_FALSE(timer.Fired());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
    EXPECT_FALSE(stop.load());
  }
}

}  // namespace
}  // namespace kelvaris
