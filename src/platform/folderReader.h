// Reading a folder's entries one at a time, with nothing but what the folder
// itself says about them: no call per entry, but for entries whose kind only
// their target can tell (links; file systems that give no kind).
#ifndef VELMORA_PLATFORM_FOLDERREADER_H_
#define VELMORA_PLATFORM_FOLDERREADER_H_

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

class FolderReader {
 public:
  // Opens `folder`; never waits on a FIFO or device. ok() tells if it did.
  explicit FolderReader(const std::string& folder);
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  bool ok() const;
  // The next entry's name (UTF-8 bytes; generalized UTF-8 on Windows) and
  // whether it is a regular file, links followed. False at the end or on a
  // read error. "." and ".." come through where the system gives them. The
  // name stays valid until the next call.
  bool next(std::string_view& name, bool& regular);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The one loop over a folder's entries: `visit` gets each entry's name and
// whether it is a regular file (links followed), "." and ".." among them
// where the system gives them. A folder that cannot be opened gives none.
// Stops early once `*cancelled` turns true (checked before every entry),
// and stores the number of entries read so far in `*entries_read`; either
// pointer may be null. Off the window's thread, as list_regular_files.
using EntryVisit = std::function<void(std::string_view name, bool regular)>;
void list_entries(const std::string& folder, const EntryVisit& visit,
                  const std::atomic<bool>* cancelled = nullptr,
                  std::atomic<std::size_t>* entries_read = nullptr);

// The names of the regular files (links followed) directly in `folder` that
// `keep` accepts, in the order the folder yields them. A folder that cannot
// be opened gives none. Stops early with what it found once `*cancelled`
// turns true (checked before every entry), and stores the number of entries
// read so far in `*entries_read`; either pointer may be null. Takes as long
// as the folder's file system does: call it off the window's thread.
using NameTest = bool (*)(std::string_view name);
std::vector<std::string> list_regular_files(const std::string& folder, NameTest keep,
                                            const std::atomic<bool>* cancelled = nullptr,
                                            std::atomic<std::size_t>* entries_read = nullptr);

// For tests only: when set, `hook` runs after every entry list_entries
// reads (for list_regular_files and the batch's reading alike), with the
// count so far, so that a test can make a folder as slow as a network share.
// Pass nullptr to remove it.
using ListHook = void (*)(std::size_t entries_read);
void set_list_hook_for_testing(ListHook hook);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_FOLDERREADER_H_
