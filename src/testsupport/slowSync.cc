// A disk that is slow to flush, for the tests and benchmarks that run the
// real program: loaded with LD_PRELOAD, it makes every fsync and fdatasync
// wait VELMORA_SLOW_SYNC_MS milliseconds before doing its work, as a USB
// stick or a network share may. A share that has stopped answering: every
// stat of a path under VELMORA_SLOW_STAT_UNDER waits VELMORA_SLOW_STAT_MS.
#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

void wait_as_a_slow_disk(const char* variable = "VELMORA_SLOW_SYNC_MS") {
  const char* ms = std::getenv(variable);
  if (ms == nullptr) return;
  const long wait = std::atol(ms);
  timespec left{wait / 1000, (wait % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

template <typename Fn>
Fn next_of(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static auto real = next_of<int (*)(int)>("fsync");
  wait_as_a_slow_disk();
  return real(fd);
}

extern "C" int fdatasync(int fd) {
  static auto real = next_of<int (*)(int)>("fdatasync");
  wait_as_a_slow_disk();
  return real(fd);
}

extern "C" int stat(const char* path, struct stat* st) {
  static auto real = next_of<int (*)(const char*, struct stat*)>("stat");
  const char* under = std::getenv("VELMORA_SLOW_STAT_UNDER");
  if (under != nullptr && *under != '\0' && std::strncmp(path, under, std::strlen(under)) == 0) {
    wait_as_a_slow_disk("VELMORA_SLOW_STAT_MS");
  }
  return real(path, st);
}
