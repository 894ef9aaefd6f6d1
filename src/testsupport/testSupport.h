// Small helpers shared by the test binaries: a scratch folder that becomes
// $HOME, and reading, listing and snapshotting files as raw bytes.
#ifndef VELMORA_TESTSUPPORT_TESTSUPPORT_H_
#define VELMORA_TESTSUPPORT_TESTSUPPORT_H_

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::testing {

// A file's modification time; macOS names the field differently.
inline timespec mtime_of(const struct stat& st) {
#ifdef __APPLE__
  return st.st_mtimespec;
#else
  return st.st_mtim;
#endif
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Entry names of `dir` (without "." and ".."), sorted, as raw bytes.
inline std::vector<std::string> list_dir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `fn` in a child process and returns the text it returned ("" if it
// died), so that a test can drop privileges, shrink limits or be killed
// without touching the test runner. `status` receives the wait status.
inline std::string in_child(const std::function<std::string()>& fn, int* status = nullptr) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out = fn();
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  ::close(fds[0]);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  if (status != nullptr) *status = wait_status;
  return out;
}

// Makes `count` empty files in `dir`: every fifth "texN.txt", the rest
// "texN.png".
inline void make_many_files(const std::string& dir, int count) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + dir);
  for (int i = 0; i < count; ++i) {
    std::string name = "tex" + std::to_string(i) + (i % 5 == 4 ? ".txt" : ".png");
    int f = ::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (f < 0) {
      ::close(fd);
      throw std::runtime_error("cannot create " + name);
    }
    ::close(f);
  }
  ::close(fd);
}

// A fresh folder under $TMPDIR, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    // Read-only folders made by a test must not stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    }
    ::chmod(path_.c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Points $HOME at a scratch folder for the life of the object, so that no test
// writes into the real home; with `make_output_folder` it also creates the
// shader folder presets go to.
class ScratchHome {
 public:
  explicit ScratchHome(bool make_output_folder = true) {
    if (const char* old = std::getenv("HOME")) old_home_ = old;
    ::setenv("HOME", home_.path().c_str(), 1);
    output_ = home_.path() + "/Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/";
    if (make_output_folder) std::filesystem::create_directories(output_);
  }
  ~ScratchHome() { ::setenv("HOME", old_home_.c_str(), 1); }
  const std::string& home() const { return home_.path(); }
  // The output folder, ending in "/".
  const std::string& output() const { return output_; }
  std::vector<std::string> presets() const { return list_dir(output_); }

 private:
  TempDir home_;
  std::string old_home_;
  std::string output_;
};

}  // namespace velmora::testing

#endif  // VELMORA_TESTSUPPORT_TESTSUPPORT_H_
