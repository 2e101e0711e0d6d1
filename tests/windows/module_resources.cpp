/*
 * Lists a library's resources or copies one out, each call through its own scoped mapping. Listing
 * nests three Win32 enumerations: types, then names, then languages. The callbacks share one
 * Listing through the LONG_PTR parameter; the two outer ones leave the current type and name in
 * it, and the innermost joins them with a language into an entry. Reading skips the enumeration
 * and looks up a single resource directly.
 */
#include "module_resources.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <stdexcept>

namespace chainrig::tests {
namespace {

class DataModule {
 public:
  // A throw here means the destructor does not run, so FreeLibrary is not called on a null handle.
  explicit DataModule(const std::string& path)
      : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    if (module_ == nullptr) {
      throw std::runtime_error("cannot map " + path + " as data (error " +
                               std::to_string(GetLastError()) + ")");
    }
  }
  ~DataModule() { FreeLibrary(module_); }
  DataModule(const DataModule&) = delete;
  DataModule& operator=(const DataModule&) = delete;

  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

// A numbered resource carries its id in the pointer value itself, so that must be tested before
// the pointer is read as a string: id 16000 becomes "#16000".
std::string ResourceText(LPCSTR nameOrId) {
  if (IS_INTRESOURCE(nameOrId)) {
    return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(nameOrId));
  }
  return nameOrId;
}

struct Listing {
  std::vector<ResourceEntry> entries;
  std::string type;
  std::string name;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param) {
  auto* listing = reinterpret_cast<Listing*>(param);
  // A name present in two languages gives two entries that differ only in language.
  listing->entries.push_back({listing->type, listing->name, language});
  return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
  auto* listing = reinterpret_cast<Listing*>(param);
  listing->name = ResourceText(name);
  EnumResourceLanguagesA(module, type, name, OnLanguage, param);
  return TRUE;
}

BOOL CALLBACK OnType(HMODULE module, LPSTR type, LONG_PTR param) {
  auto* listing = reinterpret_cast<Listing*>(param);
  listing->type = ResourceText(type);
  EnumResourceNamesA(module, type, OnName, param);
  return TRUE;
}

}  // namespace

std::vector<ResourceEntry> ListResources(const std::string& libraryPath) {
  const DataModule module(libraryPath);
  Listing listing;
  // A library without resources makes the enumeration fail with nothing listed.
  EnumResourceTypesA(module.get(), OnType, reinterpret_cast<LONG_PTR>(&listing));
  return listing.entries;
}

std::vector<std::uint8_t> ReadResource(const std::string& libraryPath, const std::string& type,
                                       int id, unsigned language) {
  const DataModule module(libraryPath);
  HRSRC found = FindResourceExA(module.get(), type.c_str(), MAKEINTRESOURCEA(id),
                                static_cast<WORD>(language));
  if (found == nullptr) {
    throw std::runtime_error(libraryPath + " holds no resource " + type + " " + std::to_string(id) +
                             " in language " + std::to_string(language));
  }
  HGLOBAL loaded = LoadResource(module.get(), found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) {
    throw std::runtime_error("cannot load resource " + type + " " + std::to_string(id));
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The bytes belong to the mapping, so they are copied before the module's destructor releases
  // it.
  return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module.get(), found));
}

}  // namespace chainrig::tests
