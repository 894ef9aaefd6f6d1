// POSIX-only test helper: a child process for tests that change limits,
// drop privileges or get killed.
#ifndef VELMORA_TESTSUPPORT_CHILDPROCESS_H_
#define VELMORA_TESTSUPPORT_CHILDPROCESS_H_

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace velmora::testing {

// Runs `fn` in a child process and returns the text it returned ("" if it
// died), so that a test can drop privileges, shrink limits or be killed
// without touching the test runner. `status` receives the wait status.
inline std::string in_child(const std::function<std::string()>& fn, int* status = nullptr) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out = fn();
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  ::close(fds[0]);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  if (status != nullptr) *status = wait_status;
  return out;
}

}  // namespace velmora::testing

#endif  // VELMORA_TESTSUPPORT_CHILDPROCESS_H_
