// What the evaluator memoises for one sweep time, by a dense number (a stream's handle, a layer's
// transform): one slot each for the time it is read at first, which serves nearly every read, and
// a table for the other times. Emptied at once for the next time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace chainrig::engine {

template <typename Entry>
class TimedTable {
 public:
  explicit TimedTable(std::size_t slots) : slots_(slots) {}

  const Entry* Find(std::size_t slot, double time) const {
    const Slot& s = slots_[slot];
    if (s.epoch == epoch_ && s.time == time) {
      return &s.entry;
    }
    if (others_.empty()) {
      return nullptr;
    }
    auto it = others_.find({slot, time});
    return it == others_.end() ? nullptr : &it->second;
  }

  // Not yet held for that time.
  void Add(std::size_t slot, double time, Entry entry) {
    Slot& s = slots_[slot];
    if (s.epoch != epoch_) {
      s.time = time;
      s.epoch = epoch_;
      s.entry = std::move(entry);
    } else {
      others_.emplace(Key{slot, time}, std::move(entry));
    }
    ++size_;
  }

  // Holds for that time again what the slot held at an earlier one, where `same` finds it to be
  // what is to be added; false, with nothing done, where it cannot.
  template <typename Same>
  bool Restamp(std::size_t slot, double time, const Same& same) {
    Slot& s = slots_[slot];
    if (s.epoch == epoch_ || !same(static_cast<const Entry&>(s.entry))) {
      return false;
    }
    s.time = time;
    s.epoch = epoch_;
    ++size_;
    return true;
  }

  std::size_t size() const { return size_; }

  void Clear() {
    ++epoch_;
    others_.clear();
    size_ = 0;
  }

 private:
  using Key = std::pair<std::size_t, double>;
  // Equal times hash alike: 0 and -0 are one time.
  struct Hash {
    std::size_t operator()(const Key& k) const {
      const double t = k.second == 0 ? 0.0 : k.second;
      return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(t) ^
                                        (k.first * 0x9E3779B97F4A7C15ULL));
    }
  };
  struct Slot {
    double time = 0;
    std::uint64_t epoch = 0;  // held for this time while it is the table's
    Entry entry{};
  };

  std::vector<Slot> slots_;
  std::unordered_map<Key, Entry, Hash> others_;
  std::uint64_t epoch_ = 1;
  std::size_t size_ = 0;
};

}  // namespace chainrig::engine
