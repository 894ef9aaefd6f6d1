// The end of the user's session, as the system announces it to a program:
// SIGTERM and SIGHUP on POSIX (what a desktop sends at logout, a terminal
// when it closes, the system at shutdown), the logoff and shutdown messages
// on Windows.
#ifndef VELMORA_PLATFORM_SESSIONEND_H_
#define VELMORA_PLATFORM_SESSIONEND_H_

#include <functional>

namespace velmora::platform {

// From now on the end of the session calls `ending` instead of ending the
// process; the program is then expected to save what it must and end.
// `ending` runs on a thread of this layer's own, once, and must only hand
// the news on without waiting. A second SIGTERM or SIGHUP ends the process
// as it would have without this. On Windows the system's end of the session
// is held up while the process ends, for at most about 35 s, so that what
// it saves on its way out is not cut short. Call it once per process.
void on_session_end(std::function<void()> ending);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_SESSIONEND_H_
