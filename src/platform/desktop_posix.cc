#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <thread>

#include "platform/desktop.h"
#include "text/pathText.h"

extern char** environ;

namespace velmora::platform {
namespace {

// Closes a descriptor when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(-1); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::vector<std::string_view> components_of(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// True when the entry `name` in `dir` is a link that someone other than the
// user (or root) owns: such a link is never followed.
bool foreign_link(int dir, const std::string& name) {
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
    return false;
  }
  return st.st_uid != ::geteuid() && st.st_uid != 0;
}

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

FolderResult make_folders(const std::string& path) {
  if (path.empty() || path.front() != '/') return {EINVAL, path};
  Fd dir(::open("/", folder_flags));
  if (dir.get() < 0) return {errno, "/"};
  std::string part;
  // Once a part has been made, nothing below it is followed if it is a link.
  bool making = false;
  for (std::string_view component : components_of(path)) {
    const std::string name(component);
    part += "/" + name;
    if (!making) {
      if (foreign_link(dir.get(), name)) return {ELOOP, part};
      int next = ::openat(dir.get(), name.c_str(), folder_flags);
      if (next >= 0) {
        dir.reset(next);
        continue;
      }
      if (errno != ENOENT) return {errno, part};
      making = true;
    }
    if (::mkdirat(dir.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return {errno, part};
    int next = ::openat(dir.get(), name.c_str(), folder_flags | O_NOFOLLOW);
    if (next < 0) {
      // Linux says ENOTDIR for a link that O_NOFOLLOW met.
      const int err = errno;
      struct stat st;
      const bool link = ::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(st.st_mode);
      return {link ? ELOOP : err, part};
    }
    dir.reset(next);
  }
  return {};
}

int start_detached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return EINVAL;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  if (int err = ::posix_spawnattr_init(&attr); err != 0) return err;
  if (int err = ::posix_spawn_file_actions_init(&actions); err != 0) {
    ::posix_spawnattr_destroy(&attr);
    return err;
  }
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // What this process ignores or handles itself (SIGXFSZ is ignored) must
  // not carry over to the program.
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2,
                SIGXFSZ, SIGXCPU}) {
    sigaddset(&defaults, s);
  }
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setsigdefault(&attr, &defaults);
  // A group of its own: a Ctrl-C meant for Velmora leaves the file manager.
  ::posix_spawnattr_setpgroup(&attr, 0);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                        POSIX_SPAWN_SETPGROUP);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  pid_t pid = -1;
  int err = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attr);
  if (err != 0) return err;
  // Reaping by pid touches no signal handler and no other child.
  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // No thread to spare: the program runs all the same, and its zombie
    // goes with this process.
  }
  return 0;
}

std::vector<std::string> file_manager_command(const std::string& file) {
#ifdef __APPLE__
  return {"open", "-R", file};
#else
  // xdg-open can only open the folder; it selects nothing.
  const std::string folder = text::parent_folder(file);
  if (!folder.empty()) return {"xdg-open", folder};
  // A root has none: it is shown itself.
  if (!text::root_of(file).empty()) return {"xdg-open", text::without_trailing_separator(file)};
  return {"xdg-open", "."};
#endif
}

int show_in_file_manager(const std::string& file) {
  return start_detached(file_manager_command(file));
}

bool hides_dot_files() { return true; }

}  // namespace velmora::platform
