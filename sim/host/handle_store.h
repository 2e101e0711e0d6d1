// Memory handed out as handles, and the global data the host keeps from global setup to setdown.
// A disposed handle keeps its record, so that a later use of it is told apart from one the host
// never gave out.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "host/pf_types.h"
#include "sim/io/leak.h"

namespace chainrig::sim {

struct HandleRecord {
  std::unique_ptr<void*> box;  // the PF_Handle is the address of this pointer
  std::vector<unsigned char> memory;
  bool disposed = false;
  int locks = 0;

  // The memory goes and the handle points to nothing, as the host's does.
  void Dispose();
};

class HandleStore {
 public:
  // At least one byte, so that even an empty block locks to a real address.
  PF_Handle New(std::size_t size);
  // The record of a handle the host gave out, disposed or not; null for any other.
  HandleRecord* Find(PF_Handle handle);
  // Keeps the global data global setup returned; false, keeping nothing, for one that is not a
  // live handle.
  bool Install(PF_Handle handle);
  // At global setdown: a handle still alive is now the effect's leak.
  void Uninstall() { installed_ = nullptr; }
  PF_Handle Installed() const { return installed_; }
  long Live() const;
  // Every live handle but the installed global data.
  void AppendLeaks(std::vector<Leak>& leaks) const;

 private:
  std::map<PF_Handle, HandleRecord> handles_;
  PF_Handle installed_ = nullptr;
};

}  // namespace chainrig::sim
