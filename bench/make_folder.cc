// make_folder DIR N [plain]: fills the new folder DIR with N entries shaped
// like a texture library: about 75% image names, the rest other files, with a
// few subdirectories and symlinks among them, or with "plain" regular files
// only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_folder DIR N [plain]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const long n = std::atol(argv[2]);
  const bool plain = argc == 4 && std::string(argv[3]) == "plain";
  if (::mkdir(dir.c_str(), 0755) != 0) {
    std::perror(dir.c_str());
    return 1;
  }
  const char* images[] = {".jpg", ".png", ".tif", ".tiff", ".psd", ".tga", ".jpeg", ".gif"};
  const char* others[] = {".txt", ".bmp", ".mtl", ".obj", ".JPG", ".png.bak"};
  for (long i = 0; i < n; ++i) {
    std::string name = dir + "/texture_" + std::to_string(i);
    if (!plain && i % 200 == 7) {
      ::mkdir((name + ".png").c_str(), 0755);  // a folder named like an image
    } else if (!plain && i % 200 == 11) {
      ::symlink(("texture_" + std::to_string(i - 11) + ".jpg").c_str(), (name + ".jpg").c_str());
    } else {
      name += (i % 4 == 3) ? others[(i / 4) % 6] : images[i % 8];
      int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) {
        std::perror(name.c_str());
        return 1;
      }
      ::close(fd);
    }
  }
  return 0;
}
