// startup_bench: prints the milliseconds from $VELMORA_T0_NS (the caller's
// CLOCK_REALTIME just before exec) until the window is mapped on screen,
// started as the program starts: with what $XDG_CONFIG_HOME's settings
// file remembers, if there is one.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/app/shaderGui.h"

int main() {
  const char* t0 = std::getenv("VELMORA_T0_NS");
  if (t0 == nullptr) return 2;
  std::string error;
  velmora::gui::LoopState state;
  auto window = velmora::gui::start_shader_gui(error, state);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  while (window->call({"winfo", "ismapped", "."}).str() != "1") {
    Tcl_DoOneEvent(TCL_ALL_EVENTS);
  }
  window->call({"update", "idletasks"});
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  std::printf("%.1f\n", static_cast<double>(ns - std::atoll(t0)) / 1e6);
  return 0;
}
