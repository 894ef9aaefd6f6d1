// batch_outside_bench VELMORA PACK SCRATCH: the real program, driven from this
// second process through Tk's "send" as a user's clicks would drive it: the
// first material of PACK arranged, Batch…, then Generate N presets. While
// the program reads and writes, this process asks it a trivial question
// every few milliseconds; the slowest answer is the longest the user could
// have waited for the window.
// Prints "read_ms read_worst_answer_ms write_ms write_worst_answer_ms
// program_peak_rss_kb".
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "gui/tk/tkWindow.h"
#include "platform/system.h"

using namespace velmora::gui;
using Clock = std::chrono::steady_clock;

namespace {

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string binary = argv[1], pack = argv[2], scratch = argv[3];
  std::filesystem::create_directories(scratch + "/home/Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders");
  std::string error;
  auto tk = TkWindow::create(error);
  if (!tk) return 1;
  auto interps = [&] {
    std::set<std::string> names;
    for (const Obj& n : tk->call({"winfo", "interps"}).items()) names.insert(n.str());
    return names;
  };
  const std::set<std::string> before = interps();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("HOME", (scratch + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-bench-bus", 1);
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string app;
  for (int i = 0; i < 1000 && app.empty(); ++i) {
    for (const std::string& n : interps()) {
      if (!before.count(n)) app = n;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (app.empty()) return 1;
  auto send = [&](const std::vector<Obj>& command) {
    return tk->call({"send", app, Obj::list(command)}).str();
  };
  auto send_async = [&](const std::vector<Obj>& command) {
    tk->call({"send", "-async", app, Obj::list(command)});
    tk->call({"update"});
  };
  // Waits for `done`, asking every 5 ms; returns the slowest answer.
  auto watch = [&](const std::function<bool()>& done) {
    double worst = 0;
    for (;;) {
      const auto t0 = Clock::now();
      const bool finished = done();
      worst = std::max(worst, ms_between(t0, Clock::now()));
      if (finished) return worst;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  auto first = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(pack)) names.push_back(e.path().string());
    return *std::min_element(names.begin(), names.end());
  }();
  while (send({"winfo", "ismapped", "."}) != "1") std::this_thread::sleep_for(std::chrono::milliseconds(20));
  send({"set", "::velmora::folder", first});
  watch([&] { return send({".lists.inbox", "size"}) != "0"; });
  send({".lists.inbox", "selection", "set", "0", "end"});
  send({".lists.move", "invoke"});
  watch([&] { return send({".buttons.batch", "cget", "-state"}) == "normal"; });

  auto t0 = Clock::now();
  send_async({".buttons.batch", "invoke"});
  const double read_worst = watch([&] {
    if (send({"winfo", "exists", ".batch.caption"}) != "1") return false;
    const std::string caption = send({".batch.caption", "cget", "-text"});
    return caption.find(" read") != std::string::npos && caption.find("Reading") == std::string::npos;
  });
  const double read_ms = ms_between(t0, Clock::now());
  t0 = Clock::now();
  send_async({".batch.buttons.go", "invoke"});
  const double write_worst =
      watch([&] { return !send({".batch.summary.text", "cget", "-text"}).empty(); });
  const double write_ms = ms_between(t0, Clock::now());
  // The program's peak resident memory, as Linux counts it.
  long peak_kb = 0;
  if (FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      if (std::sscanf(line, "VmHWM: %ld", &peak_kb) == 1) break;
    }
    std::fclose(status);
  }
  send_async({".buttons.quit", "invoke"});
  ::waitpid(pid, nullptr, 0);
  std::printf("%.1f %.1f %.1f %.1f %ld\n", read_ms, read_worst, write_ms, write_worst, peak_kb);
  return 0;
}
