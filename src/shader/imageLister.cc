#include "shader/imageLister.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

std::atomic<ListHook> list_hook{nullptr};

}  // namespace

bool is_image_file_name(std::string_view name) {
  std::string_view tail = name.size() > 4 ? name.substr(name.size() - 4) : name;
  return !tail.empty() && image_file_extensions.find(tail) != std::string_view::npos;
}

std::vector<std::string> find_image_files(const std::string& imageDir) {
  return find_image_files(imageDir, nullptr, nullptr);
}

std::vector<std::string> find_image_files(const std::string& imageDir,
                                          const std::atomic<bool>* cancelled,
                                          std::atomic<std::size_t>* entries_read) {
  std::vector<std::string> files;
  if (imageDir.empty()) return files;
  // O_NONBLOCK and O_DIRECTORY: a FIFO or device path must not hang.
  int fd = ::open(imageDir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return files;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return files;
  }
  const ListHook hook = list_hook.load();
  std::size_t count = 0;
  while (cancelled == nullptr || !cancelled->load(std::memory_order_relaxed)) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    ++count;
    if (entries_read != nullptr) entries_read->store(count, std::memory_order_relaxed);
    if (hook != nullptr) hook(count);
    std::string_view name(entry->d_name);
    if (!is_image_file_name(name)) continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      regular = ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) files.emplace_back(name);
  }
  ::closedir(dir);
  return files;
}

void set_list_hook_for_testing(ListHook hook) { list_hook.store(hook); }

}  // namespace velmora
