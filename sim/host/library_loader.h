// Loading the effect library and finding a symbol in it: the one place that knows the platform.
#pragma once

#include <stdexcept>
#include <string>

namespace chainrig::sim {

// A library that cannot be loaded or lacks a symbol: the file's fault, not the host's.
class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoadedLibrary {
 public:
  // Throws LibraryError naming the library and the loader's reason.
  explicit LoadedLibrary(const std::string& path);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Throws LibraryError when the library does not export the symbol.
  void* Symbol(const char* name) const;

 private:
  std::string path_;
  void* handle_ = nullptr;
};

}  // namespace chainrig::sim
