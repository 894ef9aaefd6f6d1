/*
 * Runs a Tk interpreter and turns what happens in it into a queue of Events read by C++. Tcl
 * commands in the ::velmora namespace push keys into queue_. read() and poll() pump Tcl's event
 * loop and return queued keys together with the current field texts. Background work runs on
 * std::threads, and each end is sent back as a JobEvent through Tcl's thread event queue, so
 * raise() runs only on the loop thread. Pop-ups are toplevels tracked by path in popup_timers_ and
 * popups_with_focus_, cleaned up through a <Destroy> binding that may restore the focus
 * afterwards.
 */
#include "gui/tkWindow.h"

#include <tk.h>

#include "gui/scriptLibrary.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>

namespace velmora::gui {
namespace {

// These names are registered as Tcl commands in the constructor, after the ::velmora namespace has
// been created.
constexpr const char* event_cmd = "::velmora::event";
constexpr const char* final_event_cmd = "::velmora::final_event";
constexpr const char* bgerror_cmd = "::velmora::bgerror";
constexpr const char* popup_closed_cmd = "::velmora::popup_closed";
constexpr const char* refocus_cmd = "::velmora::refocus";
constexpr const char* close_popup_cmd = "::velmora::close_popup";

// Runs `body` and turns any C++ exception into a Tcl error: nothing may
// unwind through Tcl's C frames.
template <typename Body>
int guarded(Tcl_Interp* interp, Body&& body) noexcept {
  // Returns TCL_OK or TCL_ERROR, with the exception text as the result; the function is noexcept,
  // so nothing escapes.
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

// Drops objv[0], the command's name: objc 3 yields two argument words. The reserve is guarded so
// that objc 0 cannot wrap around.
std::vector<Obj> words_of(int objc, Tcl_Obj* const objv[]) {
  std::vector<Obj> words;
  words.reserve(objc > 0 ? static_cast<std::size_t>(objc - 1) : 0);
  for (int i = 1; i < objc; ++i) words.emplace_back(objv[i]);
  return words;
}

// What a worker thread queues for the window's thread when its work ends.
// Tcl frees the event itself; the job reference is ours to drop.
struct JobEvent {
  // The header comes first, so the Tcl_Event* that Tcl passes back can be cast to JobEvent. The
  // memory comes from Tcl_Alloc with no C++ construction, so the shared_ptr is held in its own
  // heap box.
  Tcl_Event header;
  TkWindow* window;
  std::shared_ptr<BackgroundJob>* job;
};

// `data` points at a Command in commands_; map nodes never move, so the pointer stays valid. A
// null result leaves the interpreter result unchanged.
int run_command(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto& fn = *static_cast<TkWindow::Command*>(data);
  return guarded(interp, [&] {
    Obj result = fn(words_of(objc, objv));
    if (result.get() != nullptr) Tcl_SetObjResult(interp, result.get());
  });
}

// TCL_BREAK ends the binding that ran the command.
int run_final_command(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  // Only success becomes TCL_BREAK; errors pass through.
  int code = run_command(data, interp, objc, objv);
  return code == TCL_OK ? TCL_BREAK : code;
}

}  // namespace

std::unique_ptr<TkWindow> TkWindow::create(std::string& error) {
  // Runs once per process: the library paths and Tcl_FindExecutable must come before the first
  // interpreter is created.
  static bool found = [] {
    std::string self = executable_path();
    use_bundled_script_libraries(self, "tcl" TCL_VERSION, "tk" TK_VERSION);
    Tcl_FindExecutable(self.empty() ? nullptr : self.c_str());
    return true;
  }();
  (void)found;
  Tcl_Interp* interp = Tcl_CreateInterp();
  // Tk names the application, and its X class, after argv0.
  Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj("velmora", -1), TCL_GLOBAL_ONLY);
  // Tk_Init needs Tcl_Init to have succeeded. The error text is read before the interpreter is
  // deleted.
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
    error = utf8_of(Tcl_GetObjResult(interp));
    Tcl_DeleteInterp(interp);
    return nullptr;
  }
  TkWindow* made = nullptr;
  // The constructor evaluates Tcl and can throw; create() catches this so that it never throws.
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

TkWindow::TkWindow(Tcl_Interp* interp) : interp_(interp), loop_thread_(Tcl_GetCurrentThread()) {
  // Deleted before anything else runs, so no later script can end the process.
  Tcl_DeleteCommand(interp_, "exit");
  // An empty script creates the namespace, so commands named inside it can be made.
  call({"namespace", "eval", "::velmora", ""});
  call({"wm", "withdraw", "."});

  define_command(event_cmd, [this](const std::vector<Obj>& args) {
    // Takes one or two words. For example, "event -B- 3" queues -B- with arg 3, and "event -B-"
    // uses -1. With one word the index is -1, so args[1] is read only when it exists.
    if (args.empty() || args.size() > 2) throw TclError("usage: event key ?index?");
    std::optional<long> index = args.size() == 2 ? args[1].as_integer() : -1;
    // A non-integer index, or one outside -1 to INT32_MAX, is rejected before the cast to int.
    if (!index || *index < -1 || *index > INT32_MAX) {
      throw TclError("expected an index but got \"" + args[1].str() + "\"");
    }
    raise(args[0].str(), static_cast<int>(*index));
    return Obj();
  });
  // As event_cmd, but returns TCL_BREAK, which ends the binding's tags there.
  Tcl_CreateObjCommand(
      interp_, final_event_cmd,
      [](void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) -> int {
        // Made directly rather than through define_command because it takes exactly one word and
        // passes `this` as its data.
        auto* window = static_cast<TkWindow*>(data);
        if (objc != 2) {
          Tcl_SetObjResult(interp, Tcl_NewStringObj("usage: final_event key", -1));
          return TCL_ERROR;
        }
        int code = guarded(interp, [&] { window->raise(utf8_of(objv[1])); });
        return code == TCL_OK ? TCL_BREAK : code;
      },
      this, nullptr);
  define_command(bgerror_cmd, [this](const std::vector<Obj>& args) {
    std::string message = args.empty() ? "" : args[0].str();
    background_errors_.push_back(message);
    std::fprintf(stderr, "velmora: internal error: %s\n", message.c_str());
    return Obj();
  });
  call({"interp", "bgerror", "", bgerror_cmd});
  define_command(popup_closed_cmd, [this](const std::vector<Obj>& args) {
    // The check on is_open() makes this do nothing once the main window has been destroyed.
    if (args.empty() || !is_open()) return Obj();
    // <Destroy> reaches the toplevel's binding for every child too.
    const std::string top = args[0].str();
    auto it = popup_timers_.find(top);
    // Children report their own %W, which is never a key of popup_timers_, so only the toplevel's
    // own destruction gets past this point.
    if (it == popup_timers_.end()) return Obj();
    // A pop-up with no timer has a null Obj, and there is nothing to cancel.
    if (it->second.get() != nullptr) try_call({"after", "cancel", it->second});
    popup_timers_.erase(it);
    // Typing goes on where it was, without a click; but a pop-up that closes
    // by its timer while the user works elsewhere takes nothing from them.
    // Tk moves the focus off the dead pop-up only after this, hence "after
    // idle".
    if (popups_with_focus_.erase(top) != 0) {
      // "focus -lastfor ." names the widget in the main window that last had the focus. An empty
      // result, or "." itself, is left alone.
      std::string last = call({"focus", "-lastfor", "."}).str();
      if (!last.empty() && last != ".") try_call({"after", "idle", Obj::list({refocus_cmd, last})});
    }
    return Obj();
  });
  define_command(close_popup_cmd, [this](const std::vector<Obj>& args) {
    if (args.size() != 1) throw TclError("usage: close_popup toplevel");
    const std::string top = args[0].str();
    const std::string focused = call({"focus"}).str();
    // Matches the toplevel or any widget under it. For example, ".popup1.close" starts with
    // ".popup1." but ".popup10" does not, so one pop-up never claims another's focus.
    if (focused == top || focused.rfind(top + ".", 0) == 0) popups_with_focus_.insert(top);
    call({"destroy", top});
    return Obj();
  });
  define_command(refocus_cmd, [this](const std::vector<Obj>& args) {
    // The widget may have been destroyed before the idle callback ran, so it is refocused only if
    // it still exists.
    if (args.size() == 1 && call({"winfo", "exists", args[0]}).str() == "1") {
      call({"focus", "-force", args[0]});
    }
    return Obj();
  });
  // The close control only queues window_closed; it does not destroy the window.
  call({"wm", "protocol", ".", "WM_DELETE_WINDOW", event_command(window_closed)});
}

TkWindow::~TkWindow() {
  // Order matters. Threads are joined with no time limit while this object still exists, because
  // each thread holds `this`. Their queued end events are dropped before the interpreter goes.
  close();
  stop_background(std::chrono::milliseconds::max());
  // Ends of jobs still queued would find no window.
  Tcl_DeleteEvents(is_job_event_of, this);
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

// Tk appends extra words to a bound command. This list holds only the command name and key, so a
// single appended integer becomes the index.
Obj TkWindow::event_command(std::string_view key) { return Obj::list({event_cmd, key}); }

Obj TkWindow::event_command(std::string_view key, int index) {
  return Obj::list({event_cmd, key, Obj::integer(index)});
}

Obj TkWindow::final_event_command(std::string_view key) {
  return Obj::list({final_event_cmd, key});
}

// Field texts are left empty here; make_event fills them when the event is read.
void TkWindow::raise(std::string_view key, int index, int target) {
  queue_.push_back(Event{std::string(key), "", "", index, target});
}

void TkWindow::define_command(const std::string& name, Command fn, bool ends) {
  // Redefining a name reuses its map node, and Tcl replaces the old command. No delete proc is
  // given because the function is owned by commands_.
  auto& stored = commands_[name] = std::move(fn);
  Tcl_CreateObjCommand(interp_, name.c_str(), ends ? run_final_command : run_command, &stored,
                       nullptr);
}

void TkWindow::set_field_variables(std::string folder_var, std::string shader_var) {
  folder_var_ = std::move(folder_var);
  shader_var_ = std::move(shader_var);
}

void TkWindow::raise_on_write(const std::string& var, std::string_view key) {
  // Boxed so the address given to Tcl survives growth of watches_.
  watches_.push_back(std::make_unique<Watch>(Watch{this, std::string(key)}));
  Tcl_TraceVar2(
      interp_, var.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_TRACE_WRITES,
      [](void* data, Tcl_Interp*, const char*, const char*, int) -> char* {
        auto* watch = static_cast<Watch*>(data);
        try {
          auto& queue = watch->window->queue_;
          // Merges runs of writes: the key is queued only when the last queued event is not
          // already this key.
          if (queue.empty() || queue.back().key != watch->key) watch->window->raise(watch->key);
        } catch (...) {
          // A non-null return makes Tcl fail the write with this message.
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

Event TkWindow::make_event(Event event) const {
  // An empty variable name means that field was never set, so its text is left empty.
  if (!folder_var_.empty()) event.folder = get_var(folder_var_);
  if (!shader_var_.empty()) event.shader = get_var(shader_var_);
  return event;
}

Event TkWindow::read() {
  for (;;) {
    if (!queue_.empty()) {
      Event queued = std::move(queue_.front());
      queue_.pop_front();
      return make_event(std::move(queued));
    }
    // Queued events are drained even after the window closes; only an empty queue reports
    // window_closed, and it does so on every later call.
    if (!is_open()) return make_event(Event{std::string(window_closed), "", "", -1, -1});
    // Blocks until Tcl has an event to handle, which may queue nothing, so the loop checks again.
    Tcl_DoOneEvent(TCL_ALL_EVENTS);
  }
}

std::optional<Event> TkWindow::poll() {
  // Handles every pending Tcl event without waiting. Timer callbacks, job ends and bindings all
  // run here.
  while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) != 0) {
  }
  if (queue_.empty()) return std::nullopt;
  // The queue is not empty here, so read() returns without waiting.
  return read();
}

bool TkWindow::is_open() const { return Tk_MainWindow(interp_) != nullptr; }

void TkWindow::close() {
  if (is_open()) try_call({"destroy", "."});
}

std::string TkWindow::popup(std::string_view title, std::string_view text, long close_after_ms) {
  // The counter gives each pop-up a fresh path: .popup1, .popup2, and so on.
  std::string top = ".popup" + std::to_string(++popups_made_);
  // The toplevel is made before the try block, so any later failure can destroy all of it.
  call({"toplevel", top, "-borderwidth", "2", "-relief", "ridge"});
  try {
    build_popup(top, title, text, close_after_ms);
  } catch (...) {
    // No pop-up without its Close button: all of it goes.
    try_call({"destroy", top});
    throw;
  }
  return top;
}

void TkWindow::build_popup(const std::string& top, std::string_view title, std::string_view text,
                           long close_after_ms) {
  call({"wm", "title", top, title});
  call({"wm", "transient", top, "."});
  call({"label", top + ".text", "-text", text, "-justify", "left", "-anchor", "nw"});
  // A timer close uses plain destroy, so close_popup_cmd does not run and the focus is not taken
  // back from elsewhere.
  Obj close_script = Obj::list({"destroy", top});
  Obj closed_by_user = Obj::list({close_popup_cmd, top});
  call({"button", top + ".close", "-text", "Close", "-command", closed_by_user});
  call({"pack", top + ".text", "-padx", "16", "-pady", "12", "-fill", "both", "-expand", "1"});
  call({"pack", top + ".close", "-pady", "8"});
  // Bound on the toplevel, which is in every child's bindtags, so Escape works from any widget in
  // the pop-up.
  call({"bind", top, "<Escape>", closed_by_user});
  place_popup(top);
  Obj timer;
  if (close_after_ms > 0) timer = call({"after", Obj::integer(close_after_ms), close_script});
  // A null Obj is stored when there is no timer, so the <Destroy> handler still recognises the
  // toplevel.
  popup_timers_[top] = timer;
  // Bound after the timer is recorded, so popup_closed_cmd finds the entry when it cancels the
  // timer.
  call({"bind", top, "<Destroy>", Obj::list({popup_closed_cmd, "%W"})});
  call({"focus", top + ".close"});
}

long TkWindow::number(const std::vector<Obj>& words) {
  // A result that is not an integer counts as 0.
  return call(words).as_integer().value_or(0);
}

void TkWindow::place_popup(const std::string& top) {
  auto size = [this](const char* what, const std::string& path) {
    return number({"winfo", what, path});
  };
  // Tk computes requested sizes only after idle tasks run, so the sizes below would otherwise be
  // stale.
  call({"update", "idletasks"});
  const long screen_width = size("screenwidth", top), screen_height = size("screenheight", top);
  // A text wider than the screen is wrapped to fit, the wrap length taking
  // off what the pop-up has beside its text.
  long wrap = size("reqwidth", top + ".text");
  // Gives up after three rounds. For example, with a 1000-pixel screen, a 1300-pixel pop-up and a
  // 1268-pixel text, the wrap becomes 968, and the next round checks again.
  for (int i = 0; i < 3 && size("reqwidth", top) > screen_width; ++i) {
    wrap -= size("reqwidth", top) - screen_width;
    // The wrap length never goes below 1, even when the overflow is larger than the text.
    call({top + ".text", "configure", "-wraplength", Obj::integer(std::max(1L, wrap))});
    call({"update", "idletasks"});
  }
  // An unmapped main window gives no usable position, so the pop-up is centred on the screen
  // instead.
  Rect over{0, 0, screen_width, screen_height};
  if (call({"winfo", "ismapped", "."}).str() == "1") {
    over = {size("rootx", "."), size("rooty", "."), size("width", "."), size("height", ".")};
  }
  auto [x, y] = popup_position(over, size("reqwidth", top), size("reqheight", top), screen_width,
                               screen_height);
  call({"wm", "geometry", top, "+" + std::to_string(x) + "+" + std::to_string(y)});
}

std::pair<long, long> popup_position(const Rect& over, long width, long height,
                                     long screen_width, long screen_height) {
  auto centred = [](long start, long length, long size, long screen) {
    // For example, over.x 100, length 800, size 400 and screen 1920 give 300, within 0 to 1520. A
    // pop-up wider than the screen has an upper bound of 0, so it goes to the left edge.
    return std::clamp(start + (length - size) / 2, 0L, std::max(0L, screen - size));
  };
  return {centred(over.x, over.width, width, screen_width),
          centred(over.y, over.height, height, screen_height)};
}

void TkWindow::put_photo(const std::string& photo, int width, int height,
                         const std::vector<unsigned char>& rgb) {
  if (Tk_FindPhoto(interp_, photo.c_str()) == nullptr) throw TclError("no photo image " + photo);
  // For example, 2 x 1 needs exactly 6 bytes; any other size, or a zero or negative side, clears
  // the photo.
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
  // pixelSize is 3, so this offset lies outside each pixel and the pixels are opaque.
  block.offset[3] = 3;  // past the pixel: no alpha
  // TK_PHOTO_COMPOSITE_SET replaces the pixels instead of blending over them.
  if (Tk_PhotoPutBlock(interp_, handle, &block, 0, 0, width, height, TK_PHOTO_COMPOSITE_SET) !=
      TCL_OK) {
    throw TclError(utf8_of(Tcl_GetObjResult(interp_)));
  }
}

bool BackgroundJob::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Adding milliseconds::max to the clock's current time would overflow, so that value means
  // waiting with no deadline.
  if (timeout == std::chrono::milliseconds::max()) {
    ended_.wait(lock, [this] { return finished_; });
    return true;
  }
  return ended_.wait_for(lock, timeout, [this] { return finished_; });
}

bool BackgroundJob::finished() {
  std::lock_guard lock(mutex_);
  return finished_;
}

void BackgroundJob::mark_finished() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  // Notifies after releasing the lock, so woken waiters do not block on it again.
  ended_.notify_all();
}

std::shared_ptr<BackgroundJob> TkWindow::run_in_background(Work work, std::string_view key,
                                                           int index) {
  // Threads whose work has ended are joined here, so that they never pile up.
  std::erase_if(workers_, [](Worker& w) {
    if (!w.job->finished()) return false;
    w.thread.join();
    return true;
  });
  auto job = std::make_shared<BackgroundJob>();
  job->key_ = key;
  job->index_ = index;
  // The thread holds `this`, so the window must join it before it is destroyed, as its destructor
  // does. noexcept means any escape ends the process, but work's exceptions are caught inside.
  std::thread thread([this, job, work = std::move(work), loop = loop_thread_]() noexcept {
    try {
      // The work is given the stop flag, which cancel() and interrupt() both set.
      work(job->stop_);
    } catch (...) {
    }
    // Marked finished before the end is queued, so waiters are released even while the event is
    // still pending.
    job->mark_finished();
    if (!job->cancelled()) {
      // Tcl frees the event with its own allocator once job_ended returns 1, so the event must
      // come from Tcl_Alloc.
      auto* event = static_cast<JobEvent*>(static_cast<void*>(Tcl_Alloc(sizeof(JobEvent))));
      event->header.proc = job_ended;
      event->header.nextPtr = nullptr;
      event->window = this;
      event->job = new std::shared_ptr<BackgroundJob>(job);
      Tcl_ThreadQueueEvent(loop, &event->header, TCL_QUEUE_TAIL);
      // Wakes the loop thread if it is blocked waiting for events.
      Tcl_ThreadAlert(loop);
    }
    // Frees what Tcl keeps for this thread (its allocator cache).
    Tcl_FinalizeThread();
  });
  workers_.push_back(Worker{job, std::move(thread)});
  return job;
}

bool TkWindow::stop_background(std::chrono::milliseconds grace) {
  // Every job is asked to stop before any wait begins, so they all wind down in parallel.
  for (Worker& w : workers_) w.job->cancel();
  const bool forever = grace == std::chrono::milliseconds::max();
  // All waits share one deadline. For example, with a 200 ms grace, if the first job takes 150 ms,
  // the next gets 50 ms.
  const auto deadline = std::chrono::steady_clock::now() + (forever ? grace.zero() : grace);
  for (Worker& w : workers_) {
    auto left = std::max(std::chrono::milliseconds(0),
                         std::chrono::duration_cast<std::chrono::milliseconds>(
                             deadline - std::chrono::steady_clock::now()));
    // Returns at the first job still running, leaving every worker listed and unjoined.
    if (!w.job->wait_for(forever ? grace : left)) return false;
  }
  for (Worker& w : workers_) w.thread.join();
  workers_.clear();
  return true;
}

// Runs on the loop thread from Tcl_DoOneEvent. The job is checked again because cancel() may have
// been called after the event was queued.
int TkWindow::job_ended(Tcl_Event* event, int) {
  auto* ended = reinterpret_cast<JobEvent*>(event);
  std::shared_ptr<BackgroundJob>* job = ended->job;
  if (!(*job)->cancelled()) {
    try {
      ended->window->raise((*job)->key_, (*job)->index_);
    } catch (...) {
    }
  }
  delete job;
  // Returning 1 tells Tcl the event was handled, so Tcl removes and frees it.
  return 1;
}

int TkWindow::is_job_event_of(Tcl_Event* event, void* window) {
  // Only this window's job-end events are matched; other events stay queued.
  if (event->proc != job_ended) return 0;
  auto* ended = reinterpret_cast<JobEvent*>(event);
  if (ended->window != window) return 0;
  // Tcl frees the matched event itself, but not the heap-boxed job reference, which is dropped
  // here.
  delete ended->job;
  return 1;
}

}  // namespace velmora::gui
