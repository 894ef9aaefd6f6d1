// list_once DIR [--time]: lists DIR once and prints how many image files it
// holds; bench/run counts its system calls with strace. With --time it also
// prints the listing's own time in milliseconds, so that a run under Wine
// leaves Wine's start-up out.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "shader/shaderWriter.h"

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::strcmp(argv[2], "--time") == 0)) return 2;
  const auto start = std::chrono::steady_clock::now();
  const std::size_t found = velmora::find_image_files(argv[1]).size();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  std::printf("%zu\n", found);
  if (argc == 3) std::printf("%.1f ms\n", took.count());
  return 0;
}
