/*
 * Hands out zeroed memory blocks as handles and keeps a record of each for as long as the store
 * lives. New files the record under the address of its box, and Find compares that address without
 * reading through it. Dispose frees the block but keeps the box, so a later New cannot be given
 * the same address.
 */
#include "sim/host/handle_store.h"

#include <string>
#include <utility>

namespace chainrig::sim {

void HandleRecord::Dispose() {
  disposed = true;
  memory.clear();
  memory.shrink_to_fit();
  *box = nullptr;
}

PF_Handle HandleStore::New(std::size_t size) {
  HandleRecord record;
  record.memory.assign(size == 0 ? 1 : size, 0);
  record.box = std::make_unique<void*>(record.memory.data());
  PF_Handle handle = record.box.get();
  // Moving the record moves neither the box's pointer nor the block, so both addresses stay good.
  handles_.emplace(handle, std::move(record));
  return handle;
}

HandleRecord* HandleStore::Find(PF_Handle handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

bool HandleStore::Install(PF_Handle handle) {
  const HandleRecord* record = Find(handle);
  if (record == nullptr || record->disposed) {
    return false;
  }
  installed_ = handle;
  return true;
}

long HandleStore::Live() const {
  long n = 0;
  for (const auto& [handle, record] : handles_) {
    n += record.disposed ? 0 : 1;
  }
  return n;
}

void HandleStore::AppendLeaks(std::vector<Leak>& leaks) const {
  for (const auto& [handle, record] : handles_) {
    // The installed handle is spared here, though Live still counts it.
    if (!record.disposed && handle != installed_) {
      leaks.push_back({"handle", "handle of " + std::to_string(record.memory.size()) + " bytes"});
    }
  }
}

}  // namespace chainrig::sim
