// Loading the effect library and finding a symbol in it: the one place that knows the platform.
#pragma once

#include <string>

namespace chainrig::sim {

class LoadedLibrary {
 public:
  // Throws std::runtime_error naming the library and the loader's reason.
  explicit LoadedLibrary(const std::string& path);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Throws std::runtime_error when the library does not export the symbol.
  void* Symbol(const char* name) const;

 private:
  std::string path_;
  void* handle_ = nullptr;
};

}  // namespace chainrig::sim
