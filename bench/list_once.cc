// list_once DIR: lists DIR once and prints how many image files it holds;
// bench/run counts its system calls with strace.
#include <cstdio>

#include "shader/shaderWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::printf("%zu\n", velmora::find_image_files(argv[1]).size());
  return 0;
}
