/*
 * Opens a shared library for the lifetime of one object, hands out its exported symbols by name,
 * and throws when the library or a symbol can't be had.
 */
#include "sim/library_loader.h"

#include <dlfcn.h>

#include <stdexcept>

namespace sim {

LoadedLibrary::LoadedLibrary(const std::string& path) : path_(path) {
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw std::runtime_error("cannot load effect library " + path + ": " +
                             (reason != nullptr ? reason : "unknown reason"));
  }
}

LoadedLibrary::~LoadedLibrary() {
  if (handle_ != nullptr) {
    dlclose(handle_);
  }
}

void* LoadedLibrary::Symbol(const char* name) const {
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (symbol == nullptr) {
    throw std::runtime_error("effect library " + path_ + " does not export " + name);
  }
  return symbol;
}

}  // namespace sim
