#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>

#include "cli/files.h"
#include "cli/options.h"

namespace chainrig::cli {
namespace {

// Writes through C's stdout, as std::cout does by default, and keeps errno at the first write
// that fails: by the end of a long run the reason is gone.
class StdoutBuf : public std::streambuf {
 public:
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    errno = 0;
    if (std::fputc(traits_type::to_char_type(c), stdout) == EOF) {
      Keep();
      return traits_type::eof();
    }
    return c;
  }
  std::streamsize xsputn(const char_type* s, std::streamsize n) override {
    errno = 0;
    const std::size_t written = std::fwrite(s, 1, static_cast<std::size_t>(n), stdout);
    if (written < static_cast<std::size_t>(n)) {
      Keep();
    }
    return static_cast<std::streamsize>(written);
  }
  int sync() override {
    errno = 0;
    if (std::fflush(stdout) != 0) {
      Keep();
      return -1;
    }
    return 0;
  }

 private:
  void Keep() {
    if (error_ == 0) {
      error_ = errno;
    }
  }
  int error_ = 0;
};

StdoutBuf& Buffer() {
  static StdoutBuf buffer;
  return buffer;
}

// Given back before the buffer above is destroyed, since std::cout is flushed after that.
std::streambuf* original = nullptr;

}  // namespace

void KeepStandardOutputReasons() {
  original = std::cout.rdbuf(&Buffer());
}

int FlushedStatus(int status) {
  std::cout.flush();
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout;
  if (original != nullptr) {
    std::cout.rdbuf(original);
  }
  if (!failed) {
    return status;
  }
  const int error = Buffer().error() != 0 ? Buffer().error() : errno;
  std::cerr << "chainrig: cannot write standard output" << SystemReason(error) << "\n";
  return kExitUsage;
}

}  // namespace chainrig::cli
