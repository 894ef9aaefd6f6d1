// POSIX-only test helper: a stand-in for a program, put first on PATH for
// the life of the object, that records the arguments it was started with.
#ifndef VELMORA_TESTSUPPORT_STANDIN_H_
#define VELMORA_TESTSUPPORT_STANDIN_H_

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "testsupport/testSupport.h"

namespace velmora::testing {

class StandIn {
 public:
  // A program called `name` that writes its arguments, each ended by a NUL
  // byte, to a file, all at once when complete.
  explicit StandIn(const std::string& name) {
    const std::string bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    record_ = dir_ / "args";
    const std::string script = bin + "/" + name;
    write_file(script, "#!/bin/sh\n"
                       "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record_ + ".part'\n"
                       "mv '" + record_ + ".part' '" + record_ + "'\n");
    ::chmod(script.c_str(), 0755);
    if (const char* path = std::getenv("PATH")) old_path_ = path;
    platform::set_environment("PATH", bin + ":" + old_path_);
  }
  ~StandIn() { platform::set_environment("PATH", old_path_); }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // The arguments of the first start, waiting up to `wait` for them; empty
  // (with `started` false) when the program was not started by then.
  std::vector<std::string> arguments(bool* started = nullptr,
                                     std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!platform::entry_exists(record_) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (started != nullptr) *started = platform::entry_exists(record_);
    std::vector<std::string> args;
    if (!platform::entry_exists(record_)) return args;
    const std::string bytes = read_file(record_);
    for (std::size_t start = 0; start < bytes.size();) {
      std::size_t end_of = bytes.find('\0', start);
      if (end_of == std::string::npos) end_of = bytes.size();
      args.push_back(bytes.substr(start, end_of - start));
      start = end_of + 1;
    }
    return args;
  }

 private:
  TempDir dir_;
  std::string record_;
  std::string old_path_;
};

}  // namespace velmora::testing

#endif  // VELMORA_TESTSUPPORT_STANDIN_H_
