/*
 * Checks TkWindow against a real Tk interpreter, so a display is needed. Each test gets a fresh
 * window from the fixture, and that window is destroyed after the test. The tests cover values
 * passed as words, text round trips, clean-up after a pop-up fails, background jobs and their
 * cancellation at quit, the removal of exit, background errors, the event queue with field texts,
 * window closing, pop-up timers, and closing a pop-up with Escape. Events are pumped with poll()
 * inside bounded wait loops.
 */
#include "gui/tk/tkWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

// Creates one window per test; when Tk cannot start, SetUp fails with create()'s error text.
class TkWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window_ = TkWindow::create(error);
    ASSERT_NE(window_, nullptr) << "no display? " << error;
  }
  std::unique_ptr<TkWindow> window_;
};

TEST_F(TkWindowTest, ValuesAreArgumentsNeverScript) {
  testing::TempDir dir;
  const std::string canary = dir / "PWNED";
  // If any value were read as script, the brackets would run exec and create the canary file, and
  // "exit" would end the test process.
  const std::string hostile = "[exec touch " + canary + "] $env(HOME) {\"; exit";
  EXPECT_EQ(window_->call({"set", "::x", hostile}).str(), hostile);
  window_->call({"label", ".l", "-text", hostile});
  EXPECT_EQ(window_->call({".l", "cget", "-text"}).str(), hostile);
  // access() returns -1 when the canary file does not exist, so no command in the string was run.
  EXPECT_EQ(::access(canary.c_str(), F_OK), -1);
}

TEST_F(TkWindowTest, TextSurvivesTheTripThroughTcl) {
  // The cases include non-ASCII UTF-8 sequences of several lengths and an embedded NUL. The
  // (pointer, 10) constructor keeps the NUL, which a C-string constructor would cut off.
  for (const std::string& text :
       {std::string("plain"), std::string("\xc3\xa9t\xc3\xa9 e\xcc\x81"),
        std::string("\xf0\x9f\x8e\xa8 emoji"), std::string("nul\0inside", 10),
        std::string("\xe2\x80\xae"
                    "gnp.exe")}) {
    window_->set_var("::t", text);
    EXPECT_EQ(window_->get_var("::t"), text);
  }
}

// An invalid option-database value makes the pop-up's label fail after its toplevel exists. No
// child of "." may remain afterwards.
TEST_F(TkWindowTest, APopupThatFailsHalfwayLeavesNothing) {
  // Every label now fails to be made, after the toplevel was.
  window_->call({"option", "add", "*Label.borderWidth", "not-a-distance"});
  EXPECT_THROW(window_->popup("Broken", "text", 0), TclError);
  EXPECT_EQ(window_->call({"winfo", "children", "."}).str(), "");
}

TEST_F(TkWindowTest, BackgroundWorkEndsInAnEventOnTheLoopThread) {
  std::atomic<bool> ran_elsewhere{false};
  const std::thread::id loop = std::this_thread::get_id();
  auto job = window_->run_in_background(
      [&](const std::atomic<bool>&) { ran_elsewhere = std::this_thread::get_id() != loop; },
      "-DONE-", 7);
  std::optional<Event> event;
  // Tries up to 500 times with 2 ms sleeps, about a second in all, for the job's end event to
  // reach the loop thread.
  for (int i = 0; i < 500 && !event; ++i) {
    event = window_->poll();
    if (!event) std::this_thread::sleep_for(std::chrono::microseconds(2000));
  }
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->key, "-DONE-");
  EXPECT_EQ(event->arg, 7);
  EXPECT_TRUE(ran_elsewhere);
  EXPECT_TRUE(job->finished());

  // A cancelled job stops at its next check, and its end is never reported.
  std::atomic<int> checks{0};
  auto cancelled = window_->run_in_background(
      [&](const std::atomic<bool>& stop) {
        while (!stop) {
          ++checks;
          std::this_thread::sleep_for(std::chrono::microseconds(1000));
        }
      },
      "-NEVER-");
  while (checks == 0) std::this_thread::sleep_for(std::chrono::microseconds(1000));
  cancelled->cancel();
  EXPECT_TRUE(cancelled->wait_for(std::chrono::seconds(5)));
  // Waits 20 ms so that an end event would have had time to arrive, which proves none was queued.
  std::this_thread::sleep_for(std::chrono::microseconds(20000));
  EXPECT_FALSE(window_->poll().has_value());
  // With every job already finished, a zero grace still joins them all and returns true.
  EXPECT_TRUE(window_->stop_background(std::chrono::milliseconds(0)));
}

// At the process's end: work that must finish is waited for, and work the
// wait gave up on gets its clean-up; other work is only cancelled.
TEST_F(TkWindowTest, FinishingWaitsForWorkThatMustFinishAndGivesUpAfterTheLimit) {
  using namespace std::chrono_literals;
  // ordinary obeys its flag; quick ignores it but ends in 300 ms; stuck runs until `release` is
  // set.
  std::atomic<bool> release{false}, quick_done{false}, slow_given_up{false},
      quick_given_up{false}, ordinary_stopped{false};
  auto ordinary = window_->run_in_background(
      [&](const std::atomic<bool>& stop) {
        while (!stop) std::this_thread::sleep_for(1ms);
        ordinary_stopped = true;
      },
      "-ORDINARY-");
  // Ignores its cancel flag, as the writer does in the middle of a preset.
  auto quick = window_->run_in_background(
      [&](const std::atomic<bool>&) {
        std::this_thread::sleep_for(300ms);
        quick_done = true;
      },
      "-QUICK-");
  quick->must_finish([&] { quick_given_up = true; });
  auto stuck = window_->run_in_background(
      [&](const std::atomic<bool>&) {
        while (!release) std::this_thread::sleep_for(1ms);
      },
      "-STUCK-");
  stuck->must_finish([&] { slow_given_up = true; });
  const auto started = std::chrono::steady_clock::now();
  // Within the 200 ms grace, ordinary stops. quick ends within the 800 ms finish grace. stuck is
  // still running at 800 ms, so its give_up runs, and the call takes at least 800 ms.
  window_->stop_background(200ms, 800ms);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_TRUE(quick_done);
  EXPECT_FALSE(quick_given_up);
  EXPECT_TRUE(slow_given_up);
  EXPECT_TRUE(ordinary->wait_for(5s));
  EXPECT_TRUE(ordinary_stopped);
  EXPECT_GE(took, 800ms);
  EXPECT_LT(took, 5s);
  release = true;
  // Once released, stuck ends and the second call can join every thread.
  EXPECT_TRUE(window_->stop_background(std::chrono::milliseconds(5000)));
  EXPECT_FALSE(window_->poll().has_value());  // cancelled: no end is reported
}

// "exit" was deleted, so calling it is an unknown-command error. A C++ exception surfaces as the
// Tcl error text.
TEST_F(TkWindowTest, ExitIsGoneAndFailuresStayInsideTcl) {
  EXPECT_THROW(window_->call({"exit", "0"}), TclError);
  window_->define_command("::throws", [](const std::vector<Obj>&) -> Obj {
    throw std::runtime_error("thrown in C++");
  });
  try {
    window_->call({"::throws"});
    ADD_FAILURE() << "no error";
  } catch (const TclError& e) {
    EXPECT_STREQ(e.what(), "thrown in C++");
  }
  // An error in a callback Tcl runs on its own reaches our handler.
  window_->call({"after", "0", "::throws"});
  window_->call({"after", "0", "error {bad script}"});
  EXPECT_FALSE(window_->poll().has_value());
  ASSERT_EQ(window_->background_errors().size(), 2u);
  EXPECT_EQ(window_->background_errors()[0], "thrown in C++");
  EXPECT_EQ(window_->background_errors()[1], "bad script");
  EXPECT_TRUE(window_->is_open());
}

// The first write to ::f comes before the trace exists, so it raises nothing. "/a" raises -F-,
// "/ab" is merged into it, invoke raises -B-, and "/abc" raises -F- again. Field texts are read at
// poll time, so every event carries "/abc".
TEST_F(TkWindowTest, ReadYieldsEventsWithTheFieldTexts) {
  window_->set_field_variables("::f", "::s");
  window_->set_var("::s", "Oak");
  window_->set_var("::f", "");
  window_->raise_on_write("::f", "-F-");
  window_->call({"button", ".b", "-command", window_->event_command("-B-")});
  window_->set_var("::f", "/a");
  window_->set_var("::f", "/ab");  // merged with the one before
  window_->call({".b", "invoke"});
  window_->set_var("::f", "/abc");
  std::vector<std::string> keys;
  while (auto e = window_->poll()) {
    keys.push_back(e->key);
    EXPECT_EQ(e->folder, "/abc");
    EXPECT_EQ(e->shader, "Oak");
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"-F-", "-B-", "-F-"}));
}

TEST_F(TkWindowTest, ClosingTheWindowEndsReading) {
  // The close control runs the WM_DELETE_WINDOW protocol.
  Obj protocol = window_->call({"wm", "protocol", ".", "WM_DELETE_WINDOW"});
  window_->call({"eval", protocol});
  // The window is still open at this point; read() returns the queued window_closed event.
  EXPECT_EQ(window_->read().key, window_closed);
  window_->call({"destroy", "."});
  EXPECT_FALSE(window_->is_open());
  // After destruction the queue is empty, and read() returns window_closed because Tk's main
  // window is gone.
  EXPECT_EQ(window_->read().key, window_closed);
}

TEST_F(TkWindowTest, PopupsCloseThemselvesAndCancelTheirTimerWhenClosedEarly) {
  std::string timed = window_->popup("T", "text", 50);
  std::string early = window_->popup("E", "text", 60'000);
  EXPECT_EQ(window_->call({"wm", "title", timed}).str(), "T");
  EXPECT_EQ(window_->call({timed + ".text", "cget", "-text"}).str(), "text");
  // Each pop-up with a delay above zero has one pending "after" timer.
  EXPECT_EQ(window_->call({"llength", window_->call({"after", "info"})}).str(), "2");

  window_->call({early + ".close", "invoke"});
  window_->poll();
  EXPECT_EQ(window_->call({"winfo", "exists", early}).str(), "0");
  // Closing a pop-up early cancels its timer, so only the timed pop-up's timer remains.
  EXPECT_EQ(window_->call({"llength", window_->call({"after", "info"})}).str(), "1");

  // Waits up to about one second, in 10 ms steps, for the 50 ms timer to fire.
  for (int i = 0; i < 100 && window_->call({"winfo", "exists", timed}).str() == "1"; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(10'000));
    window_->poll();
  }
  EXPECT_EQ(window_->call({"winfo", "exists", timed}).str(), "0");
  EXPECT_EQ(window_->call({"after", "info"}).str(), "");
  EXPECT_TRUE(window_->background_errors().empty());
}

TEST_F(TkWindowTest, EscapeClosesAPopup) {
  window_->call({"wm", "deiconify", "."});  // a transient shows only with its master
  // The Escape binding is on the toplevel, which is in each child's bindtags, so the key reaches
  // it from the Close button.
  std::string top = window_->popup("Esc", "text", 0);
  window_->call({"update"});
  window_->call({"focus", "-force", top + ".close"});
  window_->call({"update"});
  window_->call({"event", "generate", top + ".close", "<KeyPress-Escape>"});
  window_->poll();
  EXPECT_EQ(window_->call({"winfo", "exists", top}).str(), "0");
}

}  // namespace
}  // namespace velmora::gui
