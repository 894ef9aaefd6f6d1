// Small helpers shared by the test binaries: a scratch folder that becomes
// the user's home, and reading, listing and writing files as raw bytes.
// Paths are UTF-8 with forward slashes, as the program carries them, on
// every platform.
#ifndef VELMORA_TESTSUPPORT_TESTSUPPORT_H_
#define VELMORA_TESTSUPPORT_TESTSUPPORT_H_

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system.h"

namespace velmora::testing {

// A UTF-8 path as std::filesystem takes it on every platform.
inline std::filesystem::path fs_path(const std::string& utf8) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// A std::filesystem path as UTF-8 with forward slashes.
inline std::string utf8_of(const std::filesystem::path& path) {
  std::u8string s = path.generic_u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(fs_path(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(fs_path(path), std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Entry names of `dir` (without "." and ".."), sorted, as raw bytes.
inline std::vector<std::string> list_dir(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(fs_path(dir), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    names.push_back(utf8_of(it->path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Makes `count` empty files in `dir`: every fifth "texN.txt", the rest
// "texN.png".
inline void make_many_files(const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    std::string name = "tex" + std::to_string(i) + (i % 5 == 4 ? ".txt" : ".png");
    std::ofstream f(fs_path(dir + "/" + name), std::ios::binary);
    if (!f) throw std::runtime_error("cannot create " + name);
  }
}

// A fresh folder under the system's temporary folder, removed with
// everything in it at the end.
class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed() ^ platform::process_id());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path dir = base / ("velmora-test-" + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(dir, ec)) {
        path_ = utf8_of(dir);
        return;
      }
    }
    throw std::runtime_error("cannot make a temporary folder");
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    // Read-only folders made by a test must not stop the clean-up.
    const auto all = std::filesystem::perms::owner_all;
    for (auto it = std::filesystem::recursive_directory_iterator(fs_path(path_), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) {
        std::filesystem::permissions(it->path(), all, std::filesystem::perm_options::add, ec);
      }
    }
    std::filesystem::permissions(fs_path(path_), all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(fs_path(path_), ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Points the user's home (and on Windows the Documents folder) at a scratch
// folder for the life of the object, so that no test writes into the real
// one; with `make_output_folder` it also creates the shader folder presets
// go to.
class ScratchHome {
 public:
  explicit ScratchHome(bool make_output_folder = true) {
    if (const char* old = std::getenv("HOME")) old_home_ = old;
    platform::set_environment("HOME", home_.path());
    const bool windows = platform::name() == "windows";
    // Windows keeps presets under Documents, which no variable moves.
    if (windows) platform::set_presets_base_folder_for_testing(home_.path() + "/Documents");
    output_ = home_.path() + "/Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/";
    if (make_output_folder) std::filesystem::create_directories(fs_path(output_));
  }
  ~ScratchHome() {
    platform::set_environment("HOME", old_home_);
    platform::set_presets_base_folder_for_testing("");
  }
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
