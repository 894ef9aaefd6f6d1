// The listing loop over FolderReader: the same on every platform.
#include "platform/folderReader.h"

namespace velmora::platform {
namespace {

std::atomic<ListHook> list_hook{nullptr};

}  // namespace

void list_entries(const std::string& folder, const EntryVisit& visit,
                  const std::atomic<bool>* cancelled, std::atomic<std::size_t>* entries_read) {
  FolderReader reader(folder);
  if (!reader.ok()) return;
  // Loaded once, so a hook set while a listing runs counts from the next listing on.
  const ListHook hook = list_hook.load();
  std::size_t count = 0;
  std::string_view name;
  bool regular = false;
  // Checked before each read: a listing that starts already cancelled reads nothing and leaves
  // `*entries_read` as it was.
  while (cancelled == nullptr || !cancelled->load(std::memory_order_relaxed)) {
    if (!reader.next(name, regular)) break;
    ++count;
    // Every entry counts, folders and "." and ".." too: fifty files give 52 where the system
    // yields both.
    if (entries_read != nullptr) entries_read->store(count, std::memory_order_relaxed);
    if (hook != nullptr) hook(count);
    visit(name, regular);
  }
}

std::vector<std::string> list_regular_files(const std::string& folder, NameTest keep,
                                            const std::atomic<bool>* cancelled,
                                            std::atomic<std::size_t>* entries_read) {
  std::vector<std::string> files;
  list_entries(
      folder,
      [&](std::string_view name, bool regular) {
        // `keep` is asked only about regular files.
        if (regular && keep(name)) files.emplace_back(name);
      },
      cancelled, entries_read);
  return files;
}

void set_list_hook_for_testing(ListHook hook) { list_hook.store(hook); }

}  // namespace velmora::platform
