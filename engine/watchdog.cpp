#include "engine/watchdog.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace chainrig::engine {
namespace {

// How often a running evaluation is looked at: often enough that a text allocating as fast as it
// can overshoots its memory by little, and a stop comes soon after the deadline.
constexpr auto kTick = std::chrono::milliseconds(5);
// Ticks without any evaluation after which the watchdog sleeps until the next one.
constexpr int kIdleTicks = 20;

}  // namespace

std::size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) {
    return 0;
  }
  unsigned long size = 0, resident = 0;
  const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
  std::fclose(statm);
  return read == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

Watchdog::Watchdog(std::function<void()> interrupt)
    : interrupt_(std::move(interrupt)), thread_([this] { Watch(); }) {}

Watchdog::~Watchdog() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Watchdog::Arm(Clock::time_point deadline, std::size_t memory) {
  deadline_.store(deadline.time_since_epoch().count(), std::memory_order_relaxed);
  memory_.store(memory, std::memory_order_relaxed);
  tripped_.store(-1, std::memory_order_relaxed);
  evaluation_.fetch_add(1, std::memory_order_seq_cst);
  // The watchdog sleeps after a pause: wake it for the first evaluation after one.
  if (sleeping_.load(std::memory_order_seq_cst)) {
    const std::lock_guard lock(mutex_);
    wake_.notify_one();
  }
}

Watchdog::Clock::time_point Watchdog::CoarseNow() {
  // steady_clock is the monotonic clock, of which this is the coarse reading.
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) {
    return Clock::now();
  }
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
      std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
}

void Watchdog::Disarm() {
  evaluation_.fetch_add(1, std::memory_order_release);
  tripped_.store(-1, std::memory_order_relaxed);
}

Watchdog::Clock::time_point Watchdog::Deadline() const {
  return Clock::time_point(Clock::duration(deadline_.load(std::memory_order_relaxed)));
}

void Watchdog::SetDeadline(Clock::time_point deadline) {
  deadline_.store(deadline.time_since_epoch().count(), std::memory_order_relaxed);
  if (tripped_.load(std::memory_order_relaxed) == static_cast<int>(StopReason::kTime) &&
      Clock::now() < deadline) {
    tripped_.store(-1, std::memory_order_relaxed);
  }
}

std::optional<StopReason> Watchdog::Tripped() const {
  const int reason = tripped_.load(std::memory_order_acquire);
  if (reason < 0) {
    return std::nullopt;
  }
  return static_cast<StopReason>(reason);
}

void Watchdog::Watch() {
  std::uint64_t seen = 0;   // the evaluation looked at last
  std::size_t ceiling = 0;  // its resident memory bound, found when first seen
  int idle = 0;
  while (!quit_) {
    {
      std::unique_lock lock(mutex_);
      const std::uint64_t now = evaluation_.load(std::memory_order_acquire);
      if (idle >= kIdleTicks && now == seen && now % 2 == 0) {
        sleeping_ = true;
        wake_.wait(lock, [&] { return quit_ || evaluation_.load() != seen; });
        sleeping_ = false;
        idle = 0;
      } else {
        wake_.wait_for(lock, kTick, [&] { return quit_.load(); });
      }
    }
    const std::uint64_t evaluation = evaluation_.load(std::memory_order_acquire);
    if (evaluation % 2 == 0) {
      idle = evaluation == seen ? idle + 1 : 0;
      seen = evaluation;
      continue;
    }
    if (evaluation != seen) {
      seen = evaluation;
      ceiling = ResidentBytes() + memory_.load(std::memory_order_relaxed);
      idle = 0;
    }
    if (tripped_.load(std::memory_order_relaxed) >= 0) {
      continue;
    }
    std::optional<StopReason> reason;
    if (Clock::now().time_since_epoch().count() >= deadline_.load(std::memory_order_relaxed)) {
      reason = StopReason::kTime;
    } else if (memory_.load(std::memory_order_relaxed) != 0 && ResidentBytes() > ceiling) {
      reason = StopReason::kMemory;
    }
    // Only for the evaluation it was found for: a later one starts afresh.
    if (reason && evaluation_.load(std::memory_order_acquire) == evaluation) {
      tripped_.store(static_cast<int>(*reason), std::memory_order_release);
      interrupt_();
    }
  }
}

}  // namespace chainrig::engine
