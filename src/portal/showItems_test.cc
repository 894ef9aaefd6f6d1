// Showing a file: the FileManager1 call on a bus of the test's own where a
// stand-in file manager records what it was asked, and the stand-by
// xdg-open (a stand-in first on PATH) when no file manager answers.
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "portal/fileManager.h"
#include "testsupport/sessionBus.h"
#include "testsupport/standIn.h"

namespace velmora::portal {
namespace {

using velmora::testing::SessionBus;
using velmora::testing::StandIn;
using Args = std::vector<std::string>;

// Stands in for org.freedesktop.FileManager1: records the URIs and the
// startup id of each ShowItems, and answers it (or, with `answers` false,
// never does).
class FakeFileManager {
 public:
  // Registers on the test's bus and claims the FileManager1 name without queueing. If opening or
  // registering fails, no thread starts and no call is ever recorded.
  FakeFileManager(const std::string& address, bool answers) : answers_(answers) {
    c_ = dbus_connection_open_private(address.c_str(), nullptr);
    if (c_ == nullptr || !dbus_bus_register(c_, nullptr)) return;
    dbus_bus_request_name(c_, "org.freedesktop.FileManager1", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                          nullptr);
    thread_ = std::thread([this] { serve(); });
  }
  // stop_ is set before the join, and serve waits at most 20 ms per poll, so the thread soon sees
  // it. The connection is closed only after the thread is done with it.
  ~FakeFileManager() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (c_ != nullptr) {
      dbus_connection_close(c_);
      dbus_connection_unref(c_);
    }
  }
  struct Call {
    std::string path, signature;
    Args uris;
    std::string startup_id;
  };
  // Returns a copy taken under the lock, since serve appends from its own thread.
  std::vector<Call> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void serve() {
    // read_write returns false once the connection is lost, which also ends the loop.
    while (!stop_ && dbus_connection_read_write(c_, 20)) {
      while (DBusMessage* m = dbus_connection_pop_message(c_)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.FileManager1", "ShowItems")) {
          record(m);
          // Without a reply the caller waits out its own timeout, which the never-answering case
          // relies on.
          if (answers_) {
            DBusMessage* reply = dbus_message_new_method_return(m);
            dbus_connection_send(c_, reply, nullptr);
            dbus_message_unref(reply);
          }
        }
        dbus_message_unref(m);
      }
    }
  }
  // Reads the URI array and then the startup id only when the signature is "ass"; any other call
  // is recorded with just its path and signature.
  void record(DBusMessage* m) {
    Call call{dbus_message_get_path(m), dbus_message_get_signature(m), {}, ""};
    DBusMessageIter it, uris;
    if (call.signature == "ass" && dbus_message_iter_init(m, &it)) {
      for (dbus_message_iter_recurse(&it, &uris);
           dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING;
           dbus_message_iter_next(&uris)) {
        const char* uri = nullptr;
        dbus_message_iter_get_basic(&uris, &uri);
        call.uris.push_back(uri);
      }
      dbus_message_iter_next(&it);
      const char* id = nullptr;
      dbus_message_iter_get_basic(&it, &id);
      call.startup_id = id;
    }
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }

  DBusConnection* c_ = nullptr;
  bool answers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Call> calls_;
};

// Holds a space, '#' and '%' so each must appear escaped in the URI; its folder "/t/Old Oak #2" is
// what the fallback must open.
constexpr const char* file = "/t/Old Oak #2/bark 100%.xml";

TEST(ShowItems, TheFileManagerIsAskedForTheFilesUri) {
  SessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  FakeFileManager manager(bus.address(), true);
  StandIn xdg_open("xdg-open");
  EXPECT_EQ(show_in_file_manager(file), 0);
  const auto calls = manager.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].path, "/org/freedesktop/FileManager1");
  EXPECT_EQ(calls[0].signature, "ass");
  EXPECT_EQ(calls[0].uris, Args{"file:///t/Old%20Oak%20%232/bark%20100%25.xml"});
  EXPECT_EQ(calls[0].startup_id, "");
  bool started = true;
  // `started` is preset to true, so the check passes only if arguments() reports that no run
  // happened within 300 ms.
  xdg_open.arguments(&started, std::chrono::milliseconds(300));
  EXPECT_FALSE(started) << "xdg-open ran although the file manager answered";
}

TEST(ShowItems, WithoutAFileManagerXdgOpenOpensTheFolder) {
  struct Case {
    const char* name;
    bool bus, manager, answers;
  } cases[] = {
      {"no session bus", false, false, false},
      {"no file manager on the bus", true, false, false},
      {"a file manager that never answers", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The address is saved and restored at the end of each case, so the unreachable address of the
    // no-bus case does not reach later tests.
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string old_address = old ? old : "";
    std::optional<SessionBus> bus;
    if (c.bus) {
      bus.emplace();
      ASSERT_FALSE(bus->address().empty()) << "dbus-daemon did not start";
    } else {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    }
    std::optional<FakeFileManager> manager;
    // Only cases with a bus create a manager, so `bus` is engaged wherever it is dereferenced
    // here.
    if (c.manager) manager.emplace(bus->address(), c.answers);
    StandIn xdg_open("xdg-open");
    EXPECT_EQ(show_in_file_manager(file), 0);
    // Every case falls back to opening the file's folder, not the file.
    EXPECT_EQ(xdg_open.arguments(), Args{"/t/Old Oak #2"});
    if (!c.bus && old != nullptr) ::setenv("DBUS_SESSION_BUS_ADDRESS", old_address.c_str(), 1);
    if (!c.bus && old == nullptr) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

}  // namespace
}  // namespace velmora::portal
