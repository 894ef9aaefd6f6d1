// POSIX-only test helper: a D-Bus session bus of the test's own (a real
// dbus-daemon, no services to start), named by DBUS_SESSION_BUS_ADDRESS for
// the life of the object.
#ifndef VELMORA_TESTSUPPORT_SESSIONBUS_H_
#define VELMORA_TESTSUPPORT_SESSIONBUS_H_

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "testsupport/testSupport.h"

namespace velmora::testing {

class SessionBus {
 public:
  SessionBus() {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) old_address_ = old;
    const std::string config = dir_ / "bus.conf";
    write_file(config, R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      // Should the test crash, the orphaned bus must not hold the test's
      // output open.
      if (!::freopen("/dev/null", "w", stderr) || !::freopen("/dev/null", "w", stdout)) {
        ::_exit(126);
      }
      const std::string fd = "--print-address=" + std::to_string(fds[1]);
      const std::string file = "--config-file=" + config;
      ::execlp("dbus-daemon", "dbus-daemon", file.c_str(), "--nofork", fd.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[512];
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    ::close(fds[0]);
    if (n > 0) address_.assign(buffer, static_cast<std::size_t>(n));
    while (!address_.empty() && address_.back() == '\n') address_.pop_back();
    if (!address_.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  ~SessionBus() {
    if (old_address_) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", old_address_->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  // "" when no dbus-daemon could be started.
  const std::string& address() const { return address_; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string address_;
  std::optional<std::string> old_address_;
};

}  // namespace velmora::testing

#endif  // VELMORA_TESTSUPPORT_SESSIONBUS_H_
