// A thin window layer over Tk: one interpreter, elements addressed by key,
// and a queue of events read one at a time together with the field texts.
//
// Tcl only ever calls back into C++ to queue an event or to run a command
// defined with define_command; every C++ exception stops at that boundary and
// becomes a Tcl error. Values are passed to Tcl as objects (call()), never
// spliced into script text. Tcl's "exit" is removed, so no script can end the
// process behind the loop's back.
//
// Tcl and Tk are used on the thread that created the window only. Work that
// may take long runs with run_in_background on a thread of its own, touches
// no Tcl, and reports its end as an event through Tcl's thread event queue.
#ifndef VELMORA_GUI_TKWINDOW_H_
#define VELMORA_GUI_TKWINDOW_H_

#include <tcl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "gui/tk/tclObj.h"

namespace velmora::gui {

// The event read() yields once the main window has been closed.
inline constexpr std::string_view window_closed = "-WINDOW-CLOSED-";

struct Event {
  std::string key;
  std::string folder;  // the folder field's text at the time of reading, UTF-8
  std::string shader;  // the shader name field's text, UTF-8
  // The integers the event was raised with, or -1; what they stand for is
  // the event's own (see events.h).
  int arg = -1, arg2 = -1;
};

// One piece of work started by TkWindow::run_in_background. Its methods are
// safe from any thread.
class BackgroundJob {
 public:
  // Asks the work to stop (it sees its flag turn true) and drops its end
  // event if that has not been handled yet.
  void cancel() {
    cancelled_.store(true);
    stop_.store(true);
  }
  bool cancelled() const { return cancelled_.load(); }
  // Asks the work to stop, but keeps its end event: for a caller that must
  // know when the work is over, say to start the next.
  void interrupt() { stop_.store(true); }
  // Waits up to `timeout` for the work to return; true once it has. What the
  // work wrote before returning is then visible to the caller.
  bool wait_for(std::chrono::milliseconds timeout);
  bool finished();
  // Marks work that must not be cut short, such as a file being written:
  // TkWindow::stop_background waits for it. If that wait ends first,
  // `give_up` runs on a thread of its own (it must touch no Tcl) to undo
  // what it can. Call it on the loop's thread.
  void must_finish(std::function<void()> give_up) {
    must_finish_ = true;
    give_up_ = std::move(give_up);
  }

 private:
  friend class TkWindow;
  void mark_finished();
  // Drops its end event but lets the work go on.
  void forget() { cancelled_.store(true); }

  bool must_finish_ = false;
  std::function<void()> give_up_;

  std::atomic<bool> cancelled_{false};
  std::atomic<bool> stop_{false};  // what the work sees
  std::mutex mutex_;
  std::condition_variable ended_;
  bool finished_ = false;
  std::string key_;
  int index_ = -1;
};

struct Rect {
  long x = 0, y = 0, width = 0, height = 0;
};

// Where a pop-up of width x height goes: centred over `over`, moved as
// little as needed to lie entirely on the screen (at its top-left corner
// when it is larger than the screen).
std::pair<long, long> popup_position(const Rect& over, long width, long height,
                                     long screen_width, long screen_height);

class TkWindow {
 public:
  // Creates the interpreter and Tk's main window "." (withdrawn until
  // "wm deiconify"). Returns nullptr and sets `error` when Tk cannot start,
  // for instance without a display, or when setting it up fails; never
  // throws.
  static std::unique_ptr<TkWindow> create(std::string& error);
  ~TkWindow();
  TkWindow(const TkWindow&) = delete;
  TkWindow& operator=(const TkWindow&) = delete;

  Tcl_Interp* interp() const { return interp_; }

  // Runs one Tcl command whose words are `words`, each one argument as it
  // stands. Returns the result; throws TclError when the command fails.
  Obj call(const std::vector<Obj>& words);
  // call() that ignores failure, for clean-up paths.
  void try_call(const std::vector<Obj>& words) noexcept;

  // Names an element: `key` is how handlers and tests find widget `path`.
  void add_element(std::string_view key, std::string path);
  // The widget path of `key`; throws std::out_of_range for an unknown key.
  const std::string& path(std::string_view key) const;

  // A command (as a list object) that queues the event `key` when run. One
  // more word, an integer, becomes the event's arg.
  Obj event_command(std::string_view key);
  // A command that queues `key` with `index` as its arg.
  Obj event_command(std::string_view key, int index);
  // The same command, ending the binding there: Tk's class bindings for the
  // same key (the list box's own Up, say) do not run.
  Obj final_event_command(std::string_view key);
  // Queues `key` as if its element had raised it, with `arg` and `arg2`.
  void raise(std::string_view key, int arg = -1, int arg2 = -1);
  // Defines Tcl command `name` to run `fn` with its argument words. What `fn`
  // throws becomes the command's Tcl error.
  // With ends_binding, a command bound to an event ends the binding there,
  // as final_event_command does.
  using Command = std::function<Obj(const std::vector<Obj>& args)>;
  static constexpr bool ends_binding = true;
  void define_command(const std::string& name, Command fn, bool ends = false);

  // Runs `work` on a new thread. `work` must not touch Tcl or Tk; it is
  // passed the job's cancel flag, which it should check often. When it
  // returns, and unless the job was cancelled, event `key` (with `index` as
  // its arg) is queued on the window's thread. An exception from `work` is
  // swallowed. A job of `AtQuit::finish` (a save that must not be lost) is
  // not asked to stop by stop_background, which waits longer for it.
  using Work = std::function<void(const std::atomic<bool>& cancelled)>;
  enum class AtQuit { cancel, finish };
  std::shared_ptr<BackgroundJob> run_in_background(Work work, std::string_view key,
                                                   int index = -1,
                                                   AtQuit at_quit = AtQuit::cancel);
  // Cancels every job and waits up to `grace` for their threads to end, and
  // up to `finish_grace` for the jobs that must finish: those of
  // AtQuit::finish, whose work is not asked to stop, and those marked
  // must_finish, asked to stop at their next safe point. Their ends are
  // dropped. A must_finish job still running then gets its give_up, waited
  // for a second at most. Returns true when none is left running (all are
  // then joined). Whatever the process must complete before it ends belongs
  // in such a job.
  static constexpr std::chrono::milliseconds finish_grace_at_quit{30'000};
  bool stop_background(std::chrono::milliseconds grace,
                       std::chrono::milliseconds finish_grace = finish_grace_at_quit);
  // A function that any thread may call, at any time, to queue event `key`
  // on the window's thread; once the window is gone it does nothing.
  std::function<void()> raiser(std::string_view key);

  // Binds the two text fields whose texts every event carries.
  void set_field_variables(std::string folder_var, std::string shader_var);
  // Raises `key` after every write of global variable `var`; runs of such
  // events with nothing in between are merged, since each reads the same
  // current text.
  void raise_on_write(const std::string& var, std::string_view key);
  std::string get_var(const std::string& var) const;
  void set_var(const std::string& var, const Obj& value);

  // Waits for the next event. Once the main window is gone it returns
  // window_closed.
  Event read();
  // Handles whatever Tcl has pending without waiting, then returns the next
  // queued event, if any.
  std::optional<Event> poll();

  bool is_open() const;
  // Takes the main window and its pop-ups off the screen at once, keeping
  // them (and what they hold) until close().
  void hide();
  // Destroys the main window; read() then yields window_closed.
  void close();

  // Opens a pop-up toplevel titled `title` showing `text` (already wrapped)
  // with a Close button; Escape closes it too. Once it is closed, the
  // keyboard focus goes back to the main window's field or list that last had
  // it. It opens centred over the main window and entirely on the screen; a
  // text wider than the screen is wrapped to fit. When `close_after_ms` is above
  // zero it closes itself after that long, through Tcl's own timer; closing it
  // earlier cancels that timer. Returns the toplevel's path; never blocks.
  // Throws TclError when it cannot be made, and then leaves no part of it.
  // Each of `buttons`, in a row above Close, closes the pop-up and then
  // raises its event.
  struct PopupButton {
    std::string label;
    std::string key;
  };
  std::string popup(std::string_view title, std::string_view text, long close_after_ms,
                    const std::vector<PopupButton>& buttons = {});

  // Makes photo image `photo` (created with "image create photo") exactly
  // width x height, holding `rgb` (width * height * 3 bytes, top row first);
  // with no pixels, an empty 0 x 0 photo. Throws TclError when the photo
  // does not exist or Tk runs out of memory.
  void put_photo(const std::string& photo, int width, int height,
                 const std::vector<unsigned char>& rgb);

  // Messages of Tcl errors that reached the background-error handler.
  const std::vector<std::string>& background_errors() const { return background_errors_; }

 private:
  explicit TkWindow(Tcl_Interp* interp);
  void define_event_commands();
  void define_popup_commands();
  Event make_event(Event queued) const;
  void build_popup(const std::string& top, std::string_view title, std::string_view text,
                   long close_after_ms, const std::vector<PopupButton>& buttons);
  void place_popup(const std::string& top);
  long number(const std::vector<Obj>& words);
  static int job_ended(Tcl_Event* event, int flags);
  static void queue_end(Tcl_ThreadId loop, TkWindow* window,
                        const std::shared_ptr<BackgroundJob>& job);
  static int is_job_event_of(Tcl_Event* event, void* window);

  Tcl_Interp* interp_;
  std::deque<Event> queue_;
  std::map<std::string, std::string, std::less<>> elements_;
  std::map<std::string, Command> commands_;
  struct Watch {
    TkWindow* window;
    std::string key;
  };
  std::vector<std::unique_ptr<Watch>> watches_;
  std::map<std::string, Obj> popup_timers_;  // toplevel path -> "after" id
  std::set<std::string> popups_with_focus_;   // closed by the user from inside
  // toplevel path -> the widget that had the focus when it opened
  std::map<std::string, std::string> popup_return_;
  int popups_made_ = 0;
  std::string folder_var_, shader_var_;
  std::vector<std::string> background_errors_;
  Tcl_ThreadId loop_thread_;
  struct Worker {
    std::shared_ptr<BackgroundJob> job;
    std::thread thread;
    AtQuit at_quit;
  };
  // What raiser()'s functions see: the window while it lives.
  struct Liveness {
    std::mutex mutex;
    TkWindow* window;
  };
  std::shared_ptr<Liveness> liveness_;
  std::vector<Worker> workers_;
};

// True on macOS's own windowing (Tk's "aqua"), where Command and Option
// are the keys users reach for.
inline bool is_aqua(TkWindow& window) {
  return window.call({"tk", "windowingsystem"}).str() == "aqua";
}

}  // namespace velmora::gui

#endif  // VELMORA_GUI_TKWINDOW_H_
