#include "sim/model/shared_name.h"

#include <mutex>
#include <unordered_set>

namespace chainrig::sim {
namespace {

struct Pool {
  std::mutex mutex;
  std::unordered_set<std::string> texts;  // nodes stay where they are as the set grows
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

const std::string* Intern(std::string_view text) {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  return &*pool.texts.emplace(text).first;
}

}  // namespace

// Every stream is made with three names before they are set: the empty one is looked up once.
SharedName::SharedName() {
  static const std::string* const kEmpty = Intern(std::string_view());
  text_ = kEmpty;
}
SharedName::SharedName(std::string_view text) : text_(Intern(text)) {}
SharedName::SharedName(const std::string& text) : SharedName(std::string_view(text)) {}
SharedName::SharedName(const char* text) : SharedName(std::string_view(text)) {}

}  // namespace chainrig::sim
