// The files the tool reads and writes. A write goes through a new partial file beside the target
// and a rename, so a failed write leaves no half-written file; nothing the tool did not make is
// ever removed or replaced, except the target file itself.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace chainrig::cli {

// The file's bytes; throws FileError for a directory, a missing file or a failed read.
std::string ReadFile(const std::filesystem::path& path);

// Before the work that will write it: throws FileError when the file could not be written, because
// it is a directory or something else than a file, or because its directory is not one and cannot
// be made one. Writes nothing.
void CheckWritable(const std::filesystem::path& file);

// Makes the file's directory when missing, then writes the file; throws FileError naming it.
void WriteFileAtomically(const std::filesystem::path& file, const std::string& bytes);
// The same, the bytes written by the function as it goes, so that they need not all be held.
void WriteFileAtomically(const std::filesystem::path& file,
                         const std::function<void(std::ostream&)>& write);

}  // namespace chainrig::cli
