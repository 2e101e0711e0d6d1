/*
 * Writes a file through a partial one beside it, so that the target changes in a single rename.
 * The OutputFile constructor makes the directories and opens the partial file, the caller fills
 * stream(), and Commit must come last, since the destructor discards an output that was not
 * committed. ReasonKeepingBuf clears errno before a write, flush or close and keeps the first
 * failure for Commit's message.
 */
#include "cli/output_file.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "cli/files.h"
#include "cli/options.h"

namespace chainrig::cli {
namespace fs = std::filesystem;
namespace {

// symlink_status looks at the link itself, so a dangling link counts as existing and its name is
// not taken.
bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// A name beside the file that nothing has yet.
fs::path NewPartialPath(const fs::path& file) {
  const std::string base = file.string() + ".partial";
  for (int n = 0; n < 1000; ++n) {
    // For out.html the names tried are out.html.partial, then out.html.partial1 up to
    // out.html.partial999.
    fs::path candidate = n == 0 ? fs::path(base) : fs::path(base + std::to_string(n));
    if (!Exists(candidate)) {
      return candidate;
    }
  }
  throw FileError("cannot write " + file.string() + ": " + base + " and 999 more are in the way");
}

}  // namespace

void ReasonKeepingBuf::Keep() {
  if (error_ == 0) {
    // EIO stands in when errno was not set, because an error_ of 0 means that nothing failed.
    error_ = errno != 0 ? errno : EIO;
  }
}

ReasonKeepingBuf::int_type ReasonKeepingBuf::overflow(int_type c) {
  errno = 0;
  const int_type result = std::filebuf::overflow(c);
  // Given end-of-file, overflow just flushes; a failure then shows in the result of the sync or
  // close that asked for it.
  if (traits_type::eq_int_type(result, traits_type::eof()) &&
      !traits_type::eq_int_type(c, traits_type::eof())) {
    Keep();
  }
  return result;
}

std::streamsize ReasonKeepingBuf::xsputn(const char_type* s, std::streamsize n) {
  errno = 0;
  const std::streamsize written = std::filebuf::xsputn(s, n);
  if (written < n) {
    Keep();
  }
  return written;
}

int ReasonKeepingBuf::sync() {
  errno = 0;
  const int result = std::filebuf::sync();
  if (result != 0) {
    Keep();
  }
  return result;
}

bool ReasonKeepingBuf::CloseKeepingReason() {
  errno = 0;
  if (close() == nullptr) {
    Keep();
  }
  // An earlier failed write makes this false even when the close itself succeeds.
  return error_ == 0;
}

OutputFile::OutputFile(fs::path file) : file_(std::move(file)) {
  CheckWritable(file_);
  const fs::path dir = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  // For a/b/out.html with neither folder there, the walk adds a/b and then puts a before it, since
  // create_directory makes one level at a time.
  for (fs::path d = dir; !d.empty() && !Exists(d); d = d.parent_path()) {
    madeDirectories_.insert(madeDirectories_.begin(), d);
    if (!d.has_parent_path() || d.parent_path() == d) {
      break;
    }
  }
  for (const fs::path& d : madeDirectories_) {
    std::error_code ec;
    fs::create_directory(d, ec);
    if (ec) {
      const std::string reason = ec.message();
      Discard();
      throw FileError("cannot make " + d.string() + ": " + reason);
    }
  }
  partial_ = NewPartialPath(file_);
  errno = 0;
  if (buffer_.open(partial_, std::ios::out | std::ios::binary | std::ios::trunc) == nullptr) {
    // Copied before Discard can change errno. With partial_ emptied, Discard leaves that path
    // alone; it has to be called here because a constructor that throws runs no destructor.
    const int error = errno;
    partial_.clear();
    Discard();
    throw FileError("cannot write " + file_.string() + SystemReason(error));
  }
}

OutputFile::~OutputFile() {
  if (!committed_) {
    Discard();
  }
}

void OutputFile::Discard() {
  if (buffer_.is_open()) {
    buffer_.close();
  }
  std::error_code ec;
  if (!partial_.empty()) {
    fs::remove(partial_, ec);
  }
  // Only the directories this made, innermost first, and only while nothing else put a file there.
  for (auto d = madeDirectories_.rbegin(); d != madeDirectories_.rend(); ++d) {
    if (!fs::is_empty(*d, ec) || !fs::remove(*d, ec)) {
      break;
    }
  }
}

void OutputFile::Commit() {
  stream_.flush();
  if (!buffer_.CloseKeepingReason() || !stream_) {
    const int error = buffer_.error();
    Discard();
    throw FileError("cannot write " + file_.string() + SystemReason(error));
  }
  std::error_code ec;
  fs::rename(partial_, file_, ec);
  if (ec) {
    Discard();
    throw FileError("cannot write " + file_.string() + ": " + ec.message());
  }
  committed_ = true;
}

}  // namespace chainrig::cli
