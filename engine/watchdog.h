// Bounds what one evaluation may spend: a thread that looks every few milliseconds, while
// evaluations run, whether the one running now has passed its deadline or has grown the process's
// resident memory by more than it may, and then asks the JavaScript engine to interrupt it. The
// engine's interrupt callback asks Tripped() and stops the text. Arming and disarming are two
// atomic stores, cheap enough for every evaluation.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace chainrig::engine {

enum class StopReason { kSteps, kTime, kMemory };

class Watchdog {
 public:
  using Clock = std::chrono::steady_clock;

  // `interrupt` is called on the watchdog's thread; it must be safe to call from any thread.
  explicit Watchdog(std::function<void()> interrupt);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Watches one evaluation until Disarm(): its deadline, and the memory it may add.
  void Arm(Clock::time_point deadline, std::size_t memory);
  // Now, as the system's coarse clock tells it: a few milliseconds behind at most, and many times
  // cheaper to read, so that every evaluation can take its deadline from it.
  static Clock::time_point CoarseNow();
  void Disarm();
  // The deadline now watched, to be put back after a stretch with a deadline of its own.
  Clock::time_point Deadline() const;
  void SetDeadline(Clock::time_point deadline);

  // Why the running evaluation must stop, once a bound is passed; read on the engine's thread.
  std::optional<StopReason> Tripped() const;

 private:
  void Watch();

  std::function<void()> interrupt_;
  // Written by the engine's thread, read by the watchdog's.
  std::atomic<std::uint64_t> evaluation_{0};  // odd while one is armed
  std::atomic<Clock::rep> deadline_{0};
  std::atomic<std::size_t> memory_{0};
  std::atomic<int> tripped_{-1};  // a StopReason for the armed evaluation, or -1
  std::atomic<bool> quit_{false};
  std::atomic<bool> sleeping_{false};
  // The watchdog sleeps on this while no evaluation has run for a while.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

// The process's resident memory in bytes, or 0 where it cannot be read.
std::size_t ResidentBytes();

}  // namespace chainrig::engine
