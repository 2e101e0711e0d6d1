// The files the tool reads, and the check of a file it will write (output_file.h writes it).
#pragma once

#include <filesystem>
#include <string>

namespace chainrig::cli {

// ": Permission denied" and the like for an errno value; empty for 0, when the system gave none.
std::string SystemReason(int error);

// The file's bytes; throws FileError for a directory, a missing file or a failed read, with the
// system's reason.
std::string ReadFile(const std::filesystem::path& path);

// Before the work that will write it: throws FileError when the file could not be written, because
// it is a directory or something else than a file, or because its directory is not one and cannot
// be made one. Writes nothing.
void CheckWritable(const std::filesystem::path& file);

}  // namespace chainrig::cli
