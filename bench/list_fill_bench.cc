// list_fill_bench DIR REPEATS: the ways of handing a folder's names to a Tk
// list box, each timed as the call itself and the idle redraw after it:
// "insert" in chunks of 1000, one "insert" with every name as a word, and
// one -listvariable set. Also the making of the Tcl objects on their own.
// Prints one line per way: "way call_ms redraw_ms" (medians).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gui/common/listBoxes.h"
#include "gui/tk/tkWindow.h"
#include "shader/shaderWriter.h"

using namespace velmora::gui;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<Obj> objs_of(const std::vector<std::string>& names) {
  std::vector<Obj> objs;
  objs.reserve(names.size());
  for (const std::string& n : names) objs.push_back(entry_obj(n));
  return objs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::vector<std::string> names = velmora::find_image_files(argv[1]);
  const int repeats = std::atoi(argv[2]);
  std::string error;
  auto window = TkWindow::create(error);
  if (!window) return 1;
  window->call({"listbox", ".l", "-width", "35", "-height", "11"});
  window->call({"grid", ".l"});
  window->call({"wm", "deiconify", "."});
  window->call({"update"});

  std::vector<double> t;
  for (int i = 0; i < repeats; ++i) {
    auto s = Clock::now();
    std::vector<Obj> o = objs_of(names);
    t.push_back(ms_since(s));
  }
  std::printf("objects %.1f\n", median(t));

  using Way = std::function<void()>;
  auto time_way = [&](const char* what, const Way& way) {
    std::vector<double> call, redraw;
    for (int i = 0; i < repeats; ++i) {
      window->call({".l", "delete", "0", "end"});
      window->call({"update"});
      auto s = Clock::now();
      way();
      call.push_back(ms_since(s));
      s = Clock::now();
      window->call({"update", "idletasks"});
      redraw.push_back(ms_since(s));
    }
    std::printf("%s %.1f %.1f\n", what, median(call), median(redraw));
  };
  time_way("insert-chunks", [&] {
    for (std::size_t from = 0; from < names.size(); from += 1000) {
      std::vector<Obj> words{".l", "insert", "end"};
      for (std::size_t i = from; i < std::min(names.size(), from + 1000); ++i) {
        words.push_back(entry_obj(names[i]));
      }
      window->call(words);
    }
  });
  time_way("insert-all", [&] {
    std::vector<Obj> words{".l", "insert", "end"};
    words.reserve(names.size() + 3);
    for (const std::string& n : names) words.push_back(entry_obj(n));
    window->call(words);
  });
  time_way("listvariable", [&] {
    window->set_var("::fill", Obj::list(objs_of(names)));
    window->call({".l", "configure", "-listvariable", "::fill"});
  });
  return 0;
}
