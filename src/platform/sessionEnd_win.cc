// Windows tells every top-level window that the session ends
// (WM_QUERYENDSESSION, then WM_ENDSESSION) and may end the process as soon
// as its windows have answered WM_ENDSESSION. A hidden window of our own, on
// a thread of its own, hears it without a hook in Tk's windows, and holds
// its answer while the loop's thread saves and ends the process.
// SetConsoleCtrlHandler is no help: a process with windows is not sent
// CTRL_LOGOFF_EVENT or CTRL_SHUTDOWN_EVENT.
#include <windows.h>

#include <thread>
#include <utility>

#include "platform/sessionEnd.h"

namespace velmora::platform {
namespace {

std::function<void()>* session_ending = nullptr;

LRESULT CALLBACK session_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;  // the settings are saved as they change: nothing to ask
    case WM_ENDSESSION:
      if (wparam == TRUE && session_ending != nullptr) {
        (*session_ending)();
        // The process ends while this waits; the system gives up on it
        // first only on a disk that has stopped answering.
        Sleep(35'000);
      }
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

void on_session_end(std::function<void()> ending) {
  session_ending = new std::function<void()>(std::move(ending));
  std::thread([] {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = session_window_proc;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"VelmoraSessionEnd";
    if (RegisterClassW(&window_class) == 0) return;
    // Not a message-only window: those are not told of the session's end.
    HWND window = CreateWindowExW(0, window_class.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }).detach();
}

}  // namespace velmora::platform
