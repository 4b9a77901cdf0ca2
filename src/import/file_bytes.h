// Reading a file into memory, and the small file-system facts the loader
// needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "model/bulk_allocator.h"

struct stat;

namespace kelvaris {

struct FileBytes {
  bool opened = false;
  // The file holds more than the machine's memory: nothing was read.
  bool tooLarge = false;
  std::string error;  // the system's text when the file could not be opened
  std::string bytes;
};

// A regular file opened for binary reading, or null with the reason in
// `error` (the system's text, or "PATH is not a regular file" for a FIFO, a
// device or a socket, which are never opened for reading: a FIFO would wait
// for a writer and a device need never end). `status`, when given, gets the
// open file's status.
std::FILE* OpenRegularFile(const std::string& path, std::string& error, struct stat* status = nullptr);

// At most the first `count` bytes (fewer when the file is shorter), so that
// a file can be recognised without reading all of it.
FileBytes ReadFileHead(const std::string& path, std::size_t count);

// The whole file, unless it holds more than `limit` bytes (by default the
// machine's memory), which no allocation could take.
FileBytes ReadFileBytes(const std::string& path);
FileBytes ReadFileBytes(const std::string& path, std::uint64_t limit);

// The file up to and including the first byte `stop` (all of it when it has
// none), under the same limit: the text part of a file whose binary data
// are read elsewhere.
FileBytes ReadFileUntil(const std::string& path, char stop);

// A whole data file for a reader (a data file can take hundreds of
// megabytes), read into memory that is not zeroed first. It is read, not
// mapped: a mapped file that another program shortens while we parse it
// would end the program with a bus error.
struct FileContent {
  bool opened = false;
  bool tooLarge = false;
  std::string error;
  BulkArray<char> bytes;
  std::string_view View() const { return std::string_view(bytes.data(), bytes.size()); }
};
FileContent ReadFileContent(const std::string& path);

// The machine's physical memory in bytes.
std::uint64_t PhysicalMemoryBytes();

// The folder of a path: everything up to and including the last "/" (or,
// for a path written on Windows, "C:\..." or "\\share\...", the last "\"
// or ":").
std::string FolderOf(const std::string& path);
// The file name without its folder.
std::string FileNameOf(const std::string& path);
// The file name without folder and without its extension (from the last ".").
std::string BaseNameOf(const std::string& path);

}  // namespace kelvaris
