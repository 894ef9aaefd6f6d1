// write_preset OUTPUT_DIR NAME FOLDER IMAGE...: writes the preset Generate
// would write for IMAGE... in FOLDER into OUTPUT_DIR and prints its path.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "shader/shaderWriter.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: write_preset OUTPUT_DIR NAME FOLDER IMAGE...\n");
    return 2;
  }
  const std::vector<std::string> images(argv + 4, argv + argc);
  const velmora::ShaderResult result =
      velmora::create_shader_in(argv[1], argv[2], images, argv[3], std::time(nullptr));
  if (!result.ok()) {
    std::fprintf(stderr, "%s\n", result.error.c_str());
    return 1;
  }
  std::printf("%s\n", result.path.c_str());
  return 0;
}
