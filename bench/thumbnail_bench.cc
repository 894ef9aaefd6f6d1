// thumbnail_bench IMAGE REPEATS: the preview's thumbnail path in-process.
// Prints "median_ms peak_rss_rise_mb" (the rise of the peak RSS over the
// process's before the first decode).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "preview/thumbnail.h"

namespace {
long peak_rss_kb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int repeats = std::atoi(argv[2]);
  const long before = peak_rss_kb();
  std::vector<double> ms;
  for (int i = 0; i < repeats; ++i) {
    auto start = std::chrono::steady_clock::now();
    velmora::preview::Thumbnail t = velmora::preview::thumbnail_of_file(argv[1], nullptr);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!t.ok()) {
      std::fprintf(stderr, "%s: %s\n", argv[1], t.error.c_str());
      return 1;
    }
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%.1f %.1f\n", ms[ms.size() / 2], (peak_rss_kb() - before) / 1024.0);
  return 0;
}
