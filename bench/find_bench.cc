// Times find_image_files against two naive listers on the folders named in
// $VELMORA_BENCH_FOLDERS (colon-separated), as made by make_folder.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shader/shaderWriter.h"

namespace {

// What a first attempt tends to look like: a stat() for every entry.
std::vector<std::string> stat_every_entry(const std::string& dir) {
  std::vector<std::string> files;
  // An unreadable or missing folder gives an empty list, not an error.
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return files;
  while (const dirent* e = ::readdir(d)) {
    struct stat st;
    // stat needs the full path. "." and ".." are dropped as directories by S_ISREG, and a symlink
    // is followed, so one to a regular image counts while a dangling one fails stat and is
    // skipped.
    std::string path = dir + "/" + e->d_name;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        velmora::is_image_file_name(e->d_name)) {
      files.emplace_back(e->d_name);
    }
  }
  ::closedir(d);
  return files;
}

// The std::filesystem way: a path object and a status query per entry.
std::vector<std::string> filesystem_is_regular(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  // With an error code, a missing folder yields an empty range instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::error_code ec2;
    // is_regular_file follows symlinks too; ec2 makes an entry it cannot query count as not
    // regular.
    if (std::filesystem::is_regular_file(entry.path(), ec2)) {
      std::string name = entry.path().filename().string();
      if (velmora::is_image_file_name(name)) files.push_back(std::move(name));
    }
  }
  return files;
}

template <std::vector<std::string> (*List)(const std::string&)>
void run(benchmark::State& state, std::string dir) {
  std::size_t found = 0;
  for (auto _ : state) {
    auto files = List(dir);
    // Only the last pass's count is kept, shown as the "images" counter so the three listers can
    // be checked to agree.
    found = files.size();
    // Keeps the compiler from dropping the listing whose result is otherwise unused.
    benchmark::DoNotOptimize(files.data());
  }
  state.counters["images"] = static_cast<double>(found);
}

}  // namespace

int main(int argc, char** argv) {
  const char* folders = std::getenv("VELMORA_BENCH_FOLDERS");
  std::stringstream list(folders ? folders : "");
  for (std::string dir; std::getline(list, dir, ':');) {
    // Empty pieces, as from "a::b" or a trailing colon, are skipped; an unset variable registers
    // nothing.
    if (dir.empty()) continue;
    // The last path component names the run, e.g. "/tmp/x/big" gives "find_image_files/big".
    std::string name = std::filesystem::path(dir).filename().string();
    benchmark::RegisterBenchmark(("find_image_files/" + name).c_str(),
                                 run<velmora::find_image_files>, dir)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("stat_every_entry/" + name).c_str(), run<stat_every_entry>, dir)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("filesystem_is_regular/" + name).c_str(),
                                 run<filesystem_is_regular>, dir)
        ->Unit(benchmark::kMillisecond);
  }
  // Runs after registration so benchmark flags in argv, such as a filter, apply to these runs.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
