/*
 * Reads whole files into memory and checks an output path before the work that fills it. Both
 * report trouble by throwing FileError with the path in the message.
 */
#include "cli/files.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "cli/options.h"

namespace chainrig::cli {
namespace fs = std::filesystem;
namespace {

// A bare name such as "out.json" has an empty parent path, so "." stands in for it.
std::filesystem::path DirectoryOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

}  // namespace

std::string SystemReason(int error) {
  return error != 0 ? ": " + std::generic_category().message(error) : std::string();
}

std::string ReadFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    throw FileError("cannot read " + path.string() + ": no such file");
  }
  // On Linux a directory can be opened for reading and fails only at the read, so it is ruled out
  // first.
  if (fs::is_directory(status)) {
    throw FileError("cannot read " + path.string() + ": it is a directory");
  }
  std::ifstream in;
  // Cleared so that a value left by an earlier call is not reported as the reason.
  errno = 0;
  in.open(path, std::ios::binary);
  if (!in) {
    throw FileError("cannot read " + path.string() + SystemReason(errno));
  }
  try {
    errno = 0;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
      throw FileError("cannot read " + path.string() + SystemReason(errno));
    }
    return text;
  } catch (const std::ios_base::failure& e) {
    // The file buffer throws on a failed read, with the system's code.
    throw FileError("cannot read " + path.string() + SystemReason(e.code().value()));
  }
}

void CheckWritable(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) {
    throw FileError("cannot write " + file.string() + ": it is a directory");
  }
  // A file that does not exist yet passes; an existing device or pipe does not.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    throw FileError("cannot write " + file.string() + ": it is not a regular file");
  }
  // The nearest part of the directory that exists must be a directory.
  for (fs::path dir = DirectoryOf(file);; dir = DirectoryOf(dir)) {
    // For "a/b/out.json" where only "a" exists, "a/b" is passed over and the walk ends at "a".
    const fs::file_status s = fs::status(dir, ec);
    if (fs::exists(s)) {
      if (!fs::is_directory(s)) {
        throw FileError("cannot write " + file.string() + ": " + dir.string() +
                        " is not a directory");
      }
      break;
    }
    // A relative path runs out of parents, and a root is its own parent; without this stop the
    // loop would never end there.
    if (!dir.has_parent_path() || dir.parent_path() == dir) {
      break;
    }
  }
}

}  // namespace chainrig::cli
