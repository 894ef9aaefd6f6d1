// A signal handler may do almost nothing: it writes one byte into a pipe,
// and a thread of ours that waits on the pipe passes the news on.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/sessionEnd.h"

namespace velmora::platform {
namespace {

int wake_fd = -1;

extern "C" void on_signal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = ::write(wake_fd, &byte, 1);
  errno = saved;
}

}  // namespace

void on_session_end(std::function<void()> ending) {
  int fds[2];
  if (::pipe(fds) != 0) return;  // the signals keep ending the process
  for (int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  wake_fd = fds[1];
  const int read_fd = fds[0];
  std::thread([read_fd, ending = std::move(ending)] {
    char byte;
    ssize_t got;
    do {
      got = ::read(read_fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1) return;
    // Either signal, not only the one received, now ends a program that
    // cannot end by itself.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGTERM, &fallback, nullptr);
    ::sigaction(SIGHUP, &fallback, nullptr);
    ending();
  }).detach();
  struct sigaction action = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // Once handled, the signal has its default effect again: a second one
  // ends a program that could not end by itself.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace velmora::platform
