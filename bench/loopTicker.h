// A Tcl ticker for the benchmarks: every millisecond it notes the gap since
// its last tick, so the largest gap is the longest time the window's loop
// did not answer.
#ifndef VELMORA_BENCH_LOOPTICKER_H_
#define VELMORA_BENCH_LOOPTICKER_H_

#include <string>

#include "gui/tk/tkWindow.h"

namespace velmora::bench {

inline void start_ticker(gui::TkWindow& window) {
  static constexpr const char* ticker =
      "proc ::bench_tick {} {\n"
      "  set now [clock microseconds]\n"
      "  if {$now - $::bench_last > $::bench_max} {\n"
      "    set ::bench_max [expr {$now - $::bench_last}]\n"
      "  }\n"
      "  set ::bench_last $now\n"
      "  after 1 ::bench_tick\n"
      "}\n"
      "set ::bench_last [clock microseconds]; set ::bench_max 0; ::bench_tick";
  window.call({"eval", ticker});
}

// From now on: a stall that starts right away counts in full.
inline void reset_ticker(gui::TkWindow& window) {
  window.call({"set", "::bench_last", window.call({"clock", "microseconds"})});
  window.call({"set", "::bench_max", "0"});
}

// The longest gap since the last reset, in milliseconds.
inline double longest_stall_ms(gui::TkWindow& window) {
  return std::stod(window.call({"set", "::bench_max"}).str()) / 1000.0;
}

}  // namespace velmora::bench

#endif  // VELMORA_BENCH_LOOPTICKER_H_
