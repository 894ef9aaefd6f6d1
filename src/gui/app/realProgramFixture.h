// The built program itself, started as a child of the test and driven
// through Tk's "send" from the test's own interpreter: for what is
// process-wide (signals, limits, slow disks, the exit status).
#ifndef VELMORA_GUI_REALPROGRAMFIXTURE_H_
#define VELMORA_GUI_REALPROGRAMFIXTURE_H_

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gui/tk/tkWindow.h"

namespace velmora::gui {

class RealProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    tk_ = TkWindow::create(error);
    ASSERT_NE(tk_, nullptr) << "no display? " << error;
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Starts the binary, after `in_child` has set up the child's process
  // (environment, limits), and waits for its window to be mapped.
  void start_program(const std::function<void()>& in_child) {
    using namespace std::chrono_literals;
    const std::set<std::string> before = interps();
    pid_ = ::fork();
    if (pid_ == 0) {
      in_child();
      ::execl(VELMORA_BINARY, VELMORA_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(eventually([&] {
      for (const std::string& name : interps()) {
        if (before.count(name) == 0) app_ = name;
      }
      return !app_.empty() && send({"winfo", "ismapped", "."}) == "1";
    }, 20s)) << "the program's window did not appear";
  }

  // Runs one command in the program and returns its result.
  std::string send(const std::vector<Obj>& command) {
    return tk_->call({"send", app_, Obj::list(command)}).str();
  }
  void send_async(const std::vector<Obj>& command) {
    tk_->call({"send", "-async", app_, Obj::list(command)});
    tk_->call({"update"});  // flushes the request to the X server
  }
  // True once `done` holds within `limit`; a failed send counts as not yet.
  bool eventually(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      try {
        if (done()) return true;
      } catch (const TclError&) {
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The program's wait status once it has ended within `limit`, or -1.
  int wait_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }
  bool alive() { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  std::unique_ptr<TkWindow> tk_;
  pid_t pid_ = -1;
  std::string app_;

 private:
  std::set<std::string> interps() {
    std::set<std::string> names;
    for (const Obj& name : tk_->call({"winfo", "interps"}).items()) names.insert(name.str());
    return names;
  }
};

}  // namespace velmora::gui

#endif  // VELMORA_GUI_REALPROGRAMFIXTURE_H_
