#include "cli/files.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "cli/options.h"

namespace chainrig::cli {
namespace fs = std::filesystem;
namespace {

std::filesystem::path DirectoryOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// A name beside the file that nothing has yet.
fs::path NewPartialPath(const fs::path& file) {
  const std::string base = file.string() + ".partial";
  for (int n = 0; n < 1000; ++n) {
    fs::path candidate = n == 0 ? fs::path(base) : fs::path(base + std::to_string(n));
    if (!Exists(candidate)) {
      return candidate;
    }
  }
  throw FileError("cannot write " + file.string() + ": " + base + " and 999 more are in the way");
}

}  // namespace

std::string ReadFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    throw FileError("cannot read " + path.string() + ": no such file");
  }
  if (fs::is_directory(status)) {
    throw FileError("cannot read " + path.string() + ": it is a directory");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw FileError("cannot read " + path.string());
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    throw FileError("cannot read " + path.string());
  }
  return text;
}

void CheckWritable(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) {
    throw FileError("cannot write " + file.string() + ": it is a directory");
  }
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    throw FileError("cannot write " + file.string() + ": it is not a regular file");
  }
  // The nearest part of the directory that exists must be a directory.
  for (fs::path dir = DirectoryOf(file);; dir = DirectoryOf(dir)) {
    const fs::file_status s = fs::status(dir, ec);
    if (fs::exists(s)) {
      if (!fs::is_directory(s)) {
        throw FileError("cannot write " + file.string() + ": " + dir.string() +
                        " is not a directory");
      }
      break;
    }
    if (!dir.has_parent_path() || dir.parent_path() == dir) {
      break;
    }
  }
}

void WriteFileAtomically(const fs::path& file, const std::string& bytes) {
  WriteFileAtomically(file, [&](std::ostream& out) { out << bytes; });
}

void WriteFileAtomically(const fs::path& file, const std::function<void(std::ostream&)>& write) {
  CheckWritable(file);
  std::error_code ec;
  const fs::path dir = DirectoryOf(file);
  fs::create_directories(dir, ec);
  if (ec) {
    throw FileError("cannot make " + dir.string() + ": " + ec.message());
  }
  const fs::path partial = NewPartialPath(file);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    try {
      write(out);
    } catch (...) {
      out.close();
      fs::remove(partial, ec);
      throw;
    }
    out.close();
    if (!out) {
      fs::remove(partial, ec);
      throw FileError("cannot write " + file.string());
    }
  }
  fs::rename(partial, file, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw FileError("cannot write " + file.string() + ": " + ec.message());
  }
}

}  // namespace chainrig::cli
