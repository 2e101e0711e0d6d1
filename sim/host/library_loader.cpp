/*
 * Opens a shared library and looks up symbols in it through four small functions, Open, OpenError,
 * Close and Find, which have one body for Windows and one for systems with dlopen. LoadedLibrary
 * is written against those four alone: it holds the handle from construction to destruction and
 * turns a null result into a LibraryError. A pointer from Symbol points into the library, so it
 * holds only while the object lives.
 */
#include "sim/host/library_loader.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <stdexcept>
#include <string>

namespace chainrig::sim {
namespace {

#if defined(_WIN32)
std::string LastErrorText() {
  // Read before anything else, since a later system call can replace the thread's last error.
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // With no system text for the code the reason stays empty, and the message below falls back to
  // the number alone.
  std::string reason = length != 0 ? std::string(text, length) : "";
  LocalFree(text);
  // System messages end in a line break, which would cut the sentence the reason is put into.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
    reason.pop_back();
  }
  return (reason.empty() ? "unknown reason" : reason) + " (error " + std::to_string(code) + ")";
}

void* Open(const std::string& path) {
  return LoadLibraryA(path.c_str());
}
std::string OpenError() {
  return LastErrorText();
}
void Close(void* handle) {
  FreeLibrary(static_cast<HMODULE>(handle));
}
void* Find(void* handle, const char* name) {
  // GetProcAddress hands out a generic function pointer; the caller casts it to the entry's type.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
#else
void* Open(const std::string& path) {
  // RTLD_NOW resolves the library's undefined symbols here, so a missing one fails the load and
  // not a later call.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
std::string OpenError() {
  // dlerror gives null when no error is pending, and a std::string must not be built from null.
  const char* reason = dlerror();
  return reason != nullptr ? reason : "unknown reason";
}
void Close(void* handle) {
  dlclose(handle);
}
void* Find(void* handle, const char* name) {
  dlerror();
  return dlsym(handle, name);
}
#endif

}  // namespace

LoadedLibrary::LoadedLibrary(const std::string& path) : path_(path) {
  handle_ = Open(path);
  if (handle_ == nullptr) {
    throw LibraryError("cannot load effect library " + path + ": " + OpenError());
  }
}

LoadedLibrary::~LoadedLibrary() {
  if (handle_ != nullptr) {
    Close(handle_);
  }
}

void* LoadedLibrary::Symbol(const char* name) const {
  void* symbol = Find(handle_, name);
  if (symbol == nullptr) {
    throw LibraryError("effect library " + path_ + " does not export " + name);
  }
  return symbol;
}

}  // namespace chainrig::sim
