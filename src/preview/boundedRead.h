// Reading an image in a child process whose CPU time is bounded, and the
// rise of its peak memory over the read. POSIX test code only.
#ifndef VELMORA_PREVIEW_BOUNDEDREAD_H_
#define VELMORA_PREVIEW_BOUNDEDREAD_H_

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "preview/thumbnail.h"
#include "testsupport/childProcess.h"

namespace velmora::preview::bounded {

// What a streamed decode may hold. ASan keeps freed blocks in quarantine
// and adds its shadow memory, so its resident size is no measure of that.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr long stream_limit_mb = 128;
#else
inline constexpr long stream_limit_mb = 64;
#endif
inline constexpr rlim_t cpu_limit_s = 6;

inline long peak_rss_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

struct Outcome {
  std::string caption;
  bool ok = false;
  long peak_mb = 0;
  bool died = false;
};

// Reads `path` in a child limited to cpu_limit_s of CPU (and, as a hang
// guard, 30 s in all); the peak is measured from the moment before reading.
inline Outcome read_bounded(const std::string& path) {
  int status = 0;
  std::string out = testing::in_child(
      [&path] {
        rlimit cpu{cpu_limit_s, cpu_limit_s};
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::alarm(30);
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
          std::fputs("5", f);  // resets the peak to what is resident now
          std::fclose(f);
        }
        const long before = peak_rss_kb();
        Thumbnail t = thumbnail_of_file(path, nullptr);
        const long rise = (peak_rss_kb() - before) / 1024;
        const bool picture = t.ok() && !t.rgb.empty() &&
                             t.rgb.size() == static_cast<std::size_t>(t.width) * t.height * 3;
        return std::to_string(rise) + (picture ? " ok " : " no ") + caption(t);
      },
      &status);
  Outcome o;
  o.died = !WIFEXITED(status) || out.empty();
  if (o.died) return o;
  std::size_t space = out.find(' ');
  o.peak_mb = std::atol(out.substr(0, space).c_str());
  o.ok = out.compare(space + 1, 2, "ok") == 0;
  o.caption = out.substr(space + 4);
  return o;
}

}  // namespace velmora::preview::bounded

#endif  // VELMORA_PREVIEW_BOUNDEDREAD_H_
