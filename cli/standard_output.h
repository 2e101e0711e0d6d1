// Standard output as a file like any other: a write that fails (a full disk, a closed pipe) is told
// with the system's reason and ends the run with status 4, rather than passing as done.
#pragma once

namespace chainrig::cli {

// Routes std::cout through a buffer that keeps the reason of its first failed write. Call first.
void KeepStandardOutputReasons();

// The status after flushing standard output, with std::cout's own buffer given back: the
// command's own, or 4 (the reason said on standard error) when any output did not reach its file.
int FlushedStatus(int status);

}  // namespace chainrig::cli
