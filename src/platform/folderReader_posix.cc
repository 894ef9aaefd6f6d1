/*
 * The POSIX FolderReader: opens the folder as a descriptor, makes a DIR stream of it, and tells
 * each entry's kind from d_type, paying an fstatat only for links and entries of unknown kind.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folderReader.h"

namespace velmora::platform {

struct FolderReader::State {
  int fd = -1;
  DIR* dir = nullptr;
};

FolderReader::FolderReader(const std::string& folder) : state_(std::make_unique<State>()) {
  if (folder.empty()) return;
  // O_NONBLOCK and O_DIRECTORY: a FIFO or device path must not hang.
  state_->fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (state_->fd < 0) return;
  state_->dir = ::fdopendir(state_->fd);
  if (state_->dir == nullptr) {
    ::close(state_->fd);
    state_->fd = -1;
  }
}

FolderReader::~FolderReader() {
  if (state_->dir != nullptr) ::closedir(state_->dir);
}

bool FolderReader::ok() const { return state_->dir != nullptr; }

bool FolderReader::next(std::string_view& name, bool& regular) {
  if (state_->dir == nullptr) return false;
  const dirent* entry = ::readdir(state_->dir);
  if (entry == nullptr) return false;
  name = entry->d_name;
  regular = entry->d_type == DT_REG;
  // Flags 0 follow the link, relative to the folder's own descriptor: a link to a regular file
  // counts as one, a dangling link does not.
  if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
    struct stat st;
    regular = ::fstatat(state_->fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
  }
  return true;
}

}  // namespace velmora::platform
