#include "gui/tkWindow.h"

#include <tk.h>

#include <cstdio>
#include <exception>

namespace velmora::gui {
namespace {

constexpr const char* event_cmd = "::velmora::event";
constexpr const char* bgerror_cmd = "::velmora::bgerror";
constexpr const char* popup_closed_cmd = "::velmora::popup_closed";

// Runs `body` and turns any C++ exception into a Tcl error: nothing may
// unwind through Tcl's C frames.
template <typename Body>
int guarded(Tcl_Interp* interp, Body&& body) noexcept {
  try {
    body();
    return TCL_OK;
  } catch (const std::exception& e) {
    Tcl_SetObjResult(interp, new_utf8_obj(e.what()));
  } catch (...) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("unknown C++ exception", -1));
  }
  return TCL_ERROR;
}

std::vector<Tcl_Obj*> words_of(int objc, Tcl_Obj* const objv[]) {
  return std::vector<Tcl_Obj*>(objv + 1, objv + objc);
}

}  // namespace

std::unique_ptr<TkWindow> TkWindow::create(std::string& error) {
  static bool found = (Tcl_FindExecutable(nullptr), true);
  (void)found;
  Tcl_Interp* interp = Tcl_CreateInterp();
  // Tk names the application, and its X class, after argv0.
  Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj("velmora", -1), TCL_GLOBAL_ONLY);
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
    error = utf8_of(Tcl_GetObjResult(interp));
    Tcl_DeleteInterp(interp);
    return nullptr;
  }
  return std::unique_ptr<TkWindow>(new TkWindow(interp));
}

TkWindow::TkWindow(Tcl_Interp* interp) : interp_(interp) {
  Tcl_DeleteCommand(interp_, "exit");
  call({"namespace", "eval", "::velmora", ""});
  call({"wm", "withdraw", "."});

  define_command(event_cmd, [this](const std::vector<Tcl_Obj*>& args) {
    if (args.empty() || args.size() > 2) throw TclError("usage: event key ?index?");
    int index = -1;
    if (args.size() == 2 && Tcl_GetIntFromObj(interp_, args[1], &index) != TCL_OK) {
      throw TclError(utf8_of(Tcl_GetObjResult(interp_)));
    }
    raise(utf8_of(args[0]), index);
    return Obj();
  });
  define_command(bgerror_cmd, [this](const std::vector<Tcl_Obj*>& args) {
    std::string message = args.empty() ? "" : utf8_of(args[0]);
    background_errors_.push_back(message);
    std::fprintf(stderr, "velmora: internal error: %s\n", message.c_str());
    return Obj();
  });
  call({"interp", "bgerror", "", bgerror_cmd});
  define_command(popup_closed_cmd, [this](const std::vector<Tcl_Obj*>& args) {
    // <Destroy> reaches the toplevel's binding for every child too.
    auto it = args.empty() ? popup_timers_.end() : popup_timers_.find(utf8_of(args[0]));
    if (it != popup_timers_.end()) {
      if (it->second.get() != nullptr) try_call({"after", "cancel", it->second});
      popup_timers_.erase(it);
    }
    return Obj();
  });
  call({"wm", "protocol", ".", "WM_DELETE_WINDOW", event_command(window_closed)});
}

TkWindow::~TkWindow() {
  close();
  Tcl_DeleteInterp(interp_);
}

Obj TkWindow::call(const std::vector<Obj>& words) {
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  for (const Obj& word : words) objv.push_back(word.get());
  if (Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) !=
      TCL_OK) {
    throw TclError(utf8_of(Tcl_GetObjResult(interp_)));
  }
  return Obj(Tcl_GetObjResult(interp_));
}

void TkWindow::try_call(const std::vector<Obj>& words) noexcept {
  try {
    call(words);
  } catch (...) {
  }
}

void TkWindow::add_element(std::string_view key, std::string path) {
  elements_[std::string(key)] = std::move(path);
}

const std::string& TkWindow::path(std::string_view key) const {
  auto it = elements_.find(key);
  if (it == elements_.end()) throw std::out_of_range("no element " + std::string(key));
  return it->second;
}

Obj TkWindow::event_command(std::string_view key) { return Obj::list({event_cmd, key}); }

void TkWindow::raise(std::string_view key, int index) {
  queue_.push_back(Event{std::string(key), "", "", index});
}

void TkWindow::define_command(const std::string& name,
                              std::function<Obj(const std::vector<Tcl_Obj*>&)> fn) {
  auto& stored = commands_[name] = std::move(fn);
  Tcl_CreateObjCommand(
      interp_, name.c_str(),
      [](void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) -> int {
        auto& fn = *static_cast<std::function<Obj(const std::vector<Tcl_Obj*>&)>*>(data);
        return guarded(interp, [&] {
          Obj result = fn(words_of(objc, objv));
          if (result.get() != nullptr) Tcl_SetObjResult(interp, result.get());
        });
      },
      &stored, nullptr);
}

void TkWindow::set_field_variables(std::string folder_var, std::string shader_var) {
  folder_var_ = std::move(folder_var);
  shader_var_ = std::move(shader_var);
}

void TkWindow::raise_on_write(const std::string& var, std::string_view key) {
  watches_.push_back(std::make_unique<Watch>(Watch{this, std::string(key)}));
  Tcl_TraceVar2(
      interp_, var.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_TRACE_WRITES,
      [](void* data, Tcl_Interp*, const char*, const char*, int) -> char* {
        auto* watch = static_cast<Watch*>(data);
        try {
          auto& queue = watch->window->queue_;
          if (queue.empty() || queue.back().key != watch->key) watch->window->raise(watch->key);
        } catch (...) {
          return const_cast<char*>("out of memory");
        }
        return nullptr;
      },
      watches_.back().get());
}

std::string TkWindow::get_var(const std::string& var) const {
  return utf8_of(Tcl_GetVar2Ex(interp_, var.c_str(), nullptr, TCL_GLOBAL_ONLY));
}

void TkWindow::set_var(const std::string& var, const Obj& value) {
  if (Tcl_SetVar2Ex(interp_, var.c_str(), nullptr, value.get(),
                    TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG) == nullptr) {
    throw TclError(utf8_of(Tcl_GetObjResult(interp_)));
  }
}

Event TkWindow::make_event(std::string key, int index) const {
  Event event{std::move(key), "", "", index};
  if (!folder_var_.empty()) event.folder = get_var(folder_var_);
  if (!shader_var_.empty()) event.shader = get_var(shader_var_);
  return event;
}

Event TkWindow::read() {
  for (;;) {
    if (!queue_.empty()) {
      Event queued = std::move(queue_.front());
      queue_.pop_front();
      return make_event(std::move(queued.key), queued.index);
    }
    if (!is_open()) return make_event(std::string(window_closed), -1);
    Tcl_DoOneEvent(TCL_ALL_EVENTS);
  }
}

std::optional<Event> TkWindow::poll() {
  while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) != 0) {
  }
  if (queue_.empty()) return std::nullopt;
  return read();
}

bool TkWindow::is_open() const { return Tk_MainWindow(interp_) != nullptr; }

void TkWindow::close() {
  if (is_open()) try_call({"destroy", "."});
}

std::string TkWindow::popup(std::string_view title, std::string_view text, long close_after_ms) {
  std::string top = ".popup" + std::to_string(++popups_made_);
  call({"toplevel", top, "-borderwidth", "2", "-relief", "ridge"});
  call({"wm", "title", top, title});
  call({"wm", "transient", top, "."});
  call({"label", top + ".text", "-text", text, "-justify", "left", "-anchor", "nw"});
  Obj close_script = Obj::list({"destroy", top});
  call({"button", top + ".close", "-text", "Close", "-command", close_script});
  call({"pack", top + ".text", "-padx", "16", "-pady", "12", "-fill", "both", "-expand", "1"});
  call({"pack", top + ".close", "-pady", "8"});
  call({"bind", top, "<Escape>", close_script});
  // Over the main window, a little in from its top-left corner.
  if (call({"winfo", "ismapped", "."}).str() == "1") {
    long x = std::stol(call({"winfo", "rootx", "."}).str()) + 60;
    long y = std::stol(call({"winfo", "rooty", "."}).str()) + 60;
    call({"wm", "geometry", top, "+" + std::to_string(x) + "+" + std::to_string(y)});
  }
  Obj timer;
  if (close_after_ms > 0) timer = call({"after", Obj::integer(close_after_ms), close_script});
  popup_timers_[top] = timer;
  call({"bind", top, "<Destroy>", std::string(popup_closed_cmd) + " %W"});
  call({"focus", top + ".close"});
  return top;
}

}  // namespace velmora::gui
