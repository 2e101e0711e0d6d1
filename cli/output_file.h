// A file the tool writes, claimed before the work that fills it: the target is checked, its missing
// directories are made and a new partial file beside it is opened, so that a file that cannot be
// written is told before the work starts. Commit renames the partial file over the target once it
// is whole; until then a failure leaves the target as it was and removes only what this made.
#pragma once

#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

namespace chainrig::cli {

// A file buffer that keeps the system's reason for its first failed write, which the stream's
// state alone does not say.
class ReasonKeepingBuf : public std::filebuf {
 public:
  int error() const { return error_; }
  // Closes the file, keeping the reason where the last write or the close fails; false then.
  bool CloseKeepingReason();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char_type* s, std::streamsize n) override;
  int sync() override;

 private:
  void Keep();
  int error_ = 0;
};

class OutputFile {
 public:
  // Throws FileError naming the file, with the system's reason where it gives one.
  explicit OutputFile(std::filesystem::path file);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream() { return stream_; }
  const std::filesystem::path& path() const { return file_; }
  // Closes the partial file and renames it over the target; throws FileError with the reason
  // when any write, the close or the rename failed, after removing the partial file.
  void Commit();

 private:
  void Discard();
  std::filesystem::path file_;
  std::filesystem::path partial_;
  std::vector<std::filesystem::path> madeDirectories_;  // outermost first
  ReasonKeepingBuf buffer_;
  std::ostream stream_{&buffer_};
  bool committed_ = false;
};

}  // namespace chainrig::cli
