/*
 * Starts a Tcl interpreter with Tk and wraps it in a TkWindow. It passes words to Tcl as objects
 * and lets Tcl call C++ functions kept in commands_, with every C++ exception turned into a Tcl
 * error at that boundary. Writes to traced variables and background errors are recorded in the
 * window's own state, its event queue and error list. Photo images are filled from RGB buffers.
 * create() must set up the script libraries once and initialise Tcl and Tk before the constructor
 * runs, since the constructor itself evaluates Tk commands.
 */
#include "gui/tk/tkWindow.h"

#include <tk.h>

#include <cstdio>
#include <exception>

#include "gui/tk/scriptLibrary.h"
#include "gui/tk/tkInternals.h"

namespace velmora::gui {
namespace {

using internal::bgerror_cmd;
using internal::guarded;

// objv[0] is the command's own name and is skipped, so a call with objc 3 yields the two argument
// words.
std::vector<Obj> words_of(int objc, Tcl_Obj* const objv[]) {
  std::vector<Obj> words;
  // Checking objc first keeps objc - 1 from turning into a huge size_t when objc is 0.
  words.reserve(objc > 0 ? static_cast<std::size_t>(objc - 1) : 0);
  for (int i = 1; i < objc; ++i) words.emplace_back(objv[i]);
  return words;
}

// `data` is the address of a Command held in commands_; map nodes never move, so that address
// stays valid while the entry exists. A null Obj result leaves the interpreter's result as it is.
int run_command(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto& fn = *static_cast<TkWindow::Command*>(data);
  return guarded(interp, [&] {
    Obj result = fn(words_of(objc, objv));
    if (result.get() != nullptr) Tcl_SetObjResult(interp, result.get());
  });
}

// TCL_BREAK ends the binding that ran the command.
int run_final_command(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  // Only success becomes TCL_BREAK; an error code passes through unchanged, so the binding still
  // reports it.
  int code = run_command(data, interp, objc, objv);
  return code == TCL_OK ? TCL_BREAK : code;
}

}  // namespace

std::unique_ptr<TkWindow> TkWindow::create(std::string& error) {
  // A function-local static runs this once per process, however many windows are created. The
  // library paths and Tcl_FindExecutable must be set before the first interpreter looks for its
  // init scripts.
  static bool found = [] {
    std::string self = executable_path();
    use_bundled_script_libraries(self, "tcl" TCL_VERSION, "tk" TK_VERSION);
    // An unknown path is passed as NULL rather than as an empty string.
    Tcl_FindExecutable(self.empty() ? nullptr : self.c_str());
    return true;
  }();
  (void)found;
  Tcl_Interp* interp = Tcl_CreateInterp();
  // Tk names the application, and its X class, after argv0.
  Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj("velmora", -1), TCL_GLOBAL_ONLY);
  // Tcl_Init must succeed before Tk_Init. The message is read from the result before the
  // interpreter is deleted.
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
    error = utf8_of(Tcl_GetObjResult(interp));
    Tcl_DeleteInterp(interp);
    return nullptr;
  }
  // The constructor runs Tcl commands that can throw TclError, so it is wrapped here because
  // create() itself must not throw.
  TkWindow* made = nullptr;
  try {
    made = new TkWindow(interp);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "the window could not be set up";
  }
  if (made == nullptr) {
    // The half-made window's destructor did not run: its commands and Tk's
    // main window go with the interpreter.
    Tcl_DeleteInterp(interp);
    return nullptr;
  }
  return std::unique_ptr<TkWindow>(made);
}

// liveness_ is shared so that raiser() functions held on other threads can still check whether the
// window exists after it is destroyed.
TkWindow::TkWindow(Tcl_Interp* interp)
    : interp_(interp),
      loop_thread_(Tcl_GetCurrentThread()),
      liveness_(std::make_shared<Liveness>()) {
  liveness_->window = this;
  // "exit" is deleted before any other script runs in this interpreter.
  Tcl_DeleteCommand(interp_, "exit");
  call({"namespace", "eval", "::velmora", ""});
  call({"wm", "withdraw", "."});
  define_event_commands();
  // Records the message and prints it; an empty message is stored when Tcl passes no argument.
  define_command(bgerror_cmd, [this](const std::vector<Obj>& args) {
    std::string message = args.empty() ? "" : args[0].str();
    background_errors_.push_back(message);
    std::fprintf(stderr, "velmora: internal error: %s\n", message.c_str());
    return Obj();
  });
  // An empty interpreter path names this interpreter itself, so its background errors go to
  // bgerror_cmd.
  call({"interp", "bgerror", "", bgerror_cmd});
  define_popup_commands();
  // The close control only queues window_closed; the window stays until close() or "destroy .".
  call({"wm", "protocol", ".", "WM_DELETE_WINDOW", event_command(window_closed)});
}

// The order matters. Liveness is cleared under its lock first, so raisers on other threads stop
// reaching this window. Then threads are joined with no time limit. Queued job ends are purged
// while the interpreter still exists.
TkWindow::~TkWindow() {
  {
    std::lock_guard lock(liveness_->mutex);
    liveness_->window = nullptr;
  }
  close();
  stop_background(std::chrono::milliseconds::max(), std::chrono::milliseconds::max());
  // Ends of jobs still queued would find no window.
  Tcl_DeleteEvents(is_job_event_of, this);
  Tcl_DeleteInterp(interp_);
}

// Each Obj is passed as one word, so no value is parsed as script. TCL_EVAL_GLOBAL runs the
// command at global level, whatever Tcl frame is active.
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

// A key already present gets the new path.
void TkWindow::add_element(std::string_view key, std::string path) {
  elements_[std::string(key)] = std::move(path);
}

// elements_ compares with std::less<>, so find() takes the string_view without building a
// std::string.
const std::string& TkWindow::path(std::string_view key) const {
  auto it = elements_.find(key);
  if (it == elements_.end()) throw std::out_of_range("no element " + std::string(key));
  return it->second;
}

// Assigning through commands_[name] keeps the same map node on redefinition, and
// Tcl_CreateObjCommand replaces a command of the same name. No delete proc is given because the
// function lives in commands_, not in Tcl.
void TkWindow::define_command(const std::string& name, Command fn, bool ends) {
  auto& stored = commands_[name] = std::move(fn);
  Tcl_CreateObjCommand(interp_, name.c_str(), ends ? run_final_command : run_command, &stored,
                       nullptr);
}

void TkWindow::set_field_variables(std::string folder_var, std::string shader_var) {
  folder_var_ = std::move(folder_var);
  shader_var_ = std::move(shader_var);
}

// Each Watch is boxed so the pointer passed to Tcl stays valid as watches_ grows. For example,
// writing "/a" then "/ab" with nothing queued in between raises the key once.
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
          // A write trace that returns a non-null string makes the write fail with that message.
          return const_cast<char*>("out of memory");
        }
        return nullptr;
      },
      watches_.back().get());
}

std::string TkWindow::get_var(const std::string& var) const {
  return utf8_of(Tcl_GetVar2Ex(interp_, var.c_str(), nullptr, TCL_GLOBAL_ONLY));
}

// TCL_LEAVE_ERR_MSG leaves the failure text in the interpreter result, which becomes the exception
// message.
void TkWindow::set_var(const std::string& var, const Obj& value) {
  if (Tcl_SetVar2Ex(interp_, var.c_str(), nullptr, value.get(),
                    TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG) == nullptr) {
    throw TclError(utf8_of(Tcl_GetObjResult(interp_)));
  }
}

void TkWindow::put_photo(const std::string& photo, int width, int height,
                         const std::vector<unsigned char>& rgb) {
  if (Tk_FindPhoto(interp_, photo.c_str()) == nullptr) throw TclError("no photo image " + photo);
  // For example, 2 x 1 needs exactly 6 bytes; any other size, or a zero or negative side, clears
  // the photo instead.
  const bool empty = width <= 0 || height <= 0 ||
                     rgb.size() != static_cast<std::size_t>(width) * height * 3;
  if (empty) {
    // A photo never shrinks to nothing once it held pixels; made anew it is
    // 0 x 0, and the widgets showing it show the new one. That costs Tk a
    // few milliseconds, so it is done only when there is something to clear.
    if (call({"image", "width", photo}).str() == "0") return;
    call({"image", "delete", photo});
    call({"image", "create", "photo", photo});
    return;
  }
  // A size of its own makes the photo exactly the thumbnail's size.
  call({photo, "configure", "-width", Obj::integer(width), "-height", Obj::integer(height)});
  // The handle is looked up again after configure rather than reused from the first lookup.
  Tk_PhotoHandle handle = Tk_FindPhoto(interp_, photo.c_str());
  Tk_PhotoImageBlock block{};
  block.pixelPtr = const_cast<unsigned char*>(rgb.data());
  block.width = width;
  block.height = height;
  block.pitch = width * 3;
  block.pixelSize = 3;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  // pixelSize is 3, so an alpha offset of 3 lies outside each pixel and every pixel is treated as
  // opaque.
  block.offset[3] = 3;  // past the pixel: no alpha
  // TK_PHOTO_COMPOSITE_SET replaces the photo's pixels instead of blending over them.
  if (Tk_PhotoPutBlock(interp_, handle, &block, 0, 0, width, height, TK_PHOTO_COMPOSITE_SET) !=
      TCL_OK) {
    throw TclError(utf8_of(Tcl_GetObjResult(interp_)));
  }
}

}  // namespace velmora::gui
