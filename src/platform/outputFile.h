// The steps of writing a file crash-safely, as the preset writer takes them:
// create a hidden file that nobody else can have, append to it, check that
// it is still that file and flush it to the disk, then publish it under its
// name without ever replacing a file. Every call returns 0 or an errno value.
#ifndef VELMORA_PLATFORM_OUTPUTFILE_H_
#define VELMORA_PLATFORM_OUTPUTFILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/readFile.h"

namespace velmora::platform {

// Not an errno: the file was replaced or cut short under us.
inline constexpr int file_changed = -1;

// Creates an empty file at `path`, failing with EEXIST if anything (a link
// too) is there; hidden from the file manager where the system has such a
// mark. `identity` tells the new file.
int create_new_file(const std::string& path, FileIdentity& identity);

// A file opened to append, created when missing; a link at its path is
// refused, never followed.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  int open(const std::string& path);
  int write(std::string_view bytes);
  // Closes and returns what closing found (a delayed write error).
  int close();

 private:
  std::intptr_t handle_ = -1;
};

// Checks that `path` is still the regular file `identity` holding `size`
// bytes (file_changed if not), then flushes it to the disk.
int flush_checked(const std::string& path, const FileIdentity& identity, std::uint64_t size);

// Flushes the folder's entries, so that a new name survives a power cut.
// 0 where the system does this as part of the rename.
int flush_folder(const std::string& folder);

// Gives the file at `from` the name `to`, never replacing anything there
// (EEXIST), and makes it visible if create_new_file hid it.
int publish_file(const std::string& from, const std::string& to);

// Gives the file at `from` the name `to` in one step, replacing whatever
// file is there: a reader sees the old file or the new one, never a part.
// For files that may be replaced (settings), never for presets. Makes it
// visible if create_new_file hid it. Windows refuses while another process
// has `to` open; this waits up to a second for it to let go.
int replace_file(const std::string& from, const std::string& to);

// Removes the file at `path`; a missing file is no error.
void remove_file(const std::string& path);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_OUTPUTFILE_H_
