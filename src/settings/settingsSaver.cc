// Test helper: saves settings to one file many times over, as a second
// Velmora window would.
//
//   settings_saver <settings file> <tag> <count>
//
// Save i holds last_folder "/saver/<tag>/<i>" and ten long recent folders,
// so that a torn write could not pass for a whole one. Exits 1 on the first
// failed save, with its problem on standard error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/settings.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: settings_saver <file> <tag> <count>\n");
    return 2;
  }
  const std::string path = argv[1], tag = argv[2];
  const int count = std::atoi(argv[3]);
  velmora::settings::Settings s;
  for (int i = 0; i < count; ++i) {
    s.recent_folders.clear();
    for (int j = 0; j < 10; ++j) {
      s.recent_folders.push_back("/saver/" + tag + "/" + std::string(200, 'a' + j) + "/" +
                                 std::to_string(i));
    }
    s.last_folder = "/saver/" + tag + "/" + std::to_string(i);
    s.sort_by_name = i % 2 == 1;
    s.geometry = velmora::settings::Geometry{800 + i, 600, i, -i};
    if (std::string problem = velmora::settings::save(path, s); !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return 1;
    }
  }
  return 0;
}
