// Browse and the desktop portal, on a D-Bus session bus of the test's own
// (a real dbus-daemon) where a stand-in for the portal's FileChooser answers
// as the desktop's would, after the user took a while.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "gui/folder/folderChooser.h"
#include "gui/app/guiTestFixture.h"
#include "portal/folderPortal.h"
#include "shader/shaderWriter.h"
#include "testsupport/sessionBus.h"

namespace velmora::gui {
namespace {

using namespace std::chrono_literals;

// Stands in for org.freedesktop.portal.Desktop's FileChooser: answers
// OpenFile with `uri` (or a cancel when it is empty) after `delay`, or never.
class FakePortal {
 public:
  // Opens a private connection to the test's bus, registers it and claims the portal's well-known
  // name; the serving thread starts only if connecting and registering succeeded, so a failed
  // start leaves a portal that never answers anything.
  FakePortal(const std::string& address, std::string uri, std::chrono::milliseconds delay,
             bool answers = true, bool number_keys = false)
      : uri_(std::move(uri)), delay_(delay), answers_(answers), number_keys_(number_keys) {
    // A private connection is owned here alone: the destructor closes it before dropping the last
    // reference, the order libdbus requires for private connections.
    c_ = dbus_connection_open_private(address.c_str(), nullptr);
    if (c_ == nullptr || !dbus_bus_register(c_, nullptr)) return;
    // With DBUS_NAME_FLAG_DO_NOT_QUEUE, a name that is already owned is refused at once instead of
    // waiting in line; the result is not checked.
    dbus_bus_request_name(c_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                          nullptr);
    thread_ = std::thread([this] { serve(); });
  }
  // stop_ is only seen between read_write calls, so join can wait up to one 20 ms timeout before
  // the connection is closed.
  ~FakePortal() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (c_ != nullptr) {
      dbus_connection_close(c_);
      dbus_connection_unref(c_);
    }
  }
  // What the latest OpenFile carried, whether any Request.Close arrived since, and how many
  // OpenFile calls came in all.
  struct Asked {
    std::string parent, title;
    bool directory = false;
    bool closed = false;
    int calls = 0;
    // A file's dialog: the folder it opens in and its filter's glob.
    std::string current_folder, pattern;
  };
  // Returns a copy under the lock, since serve writes asked_ from its own thread.
  Asked asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  // handle is the request path of the pending OpenFile and due its answer time; a new OpenFile
  // replaces both, so only the latest request is answered. Close only records that it came and
  // does not drop a pending answer.
  void serve() {
    std::string handle;
    std::chrono::steady_clock::time_point due;
    // read_write returns false once the connection is disconnected, which also ends the loop.
    while (!stop_ && dbus_connection_read_write(c_, 20)) {
      while (DBusMessage* m = dbus_connection_pop_message(c_)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
          reply_version(m);
        } else if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser",
                                               "OpenFile")) {
          handle = open_file(m);
          due = std::chrono::steady_clock::now() + delay_;
        } else if (dbus_message_is_method_call(m, "org.freedesktop.portal.Request", "Close")) {
          std::lock_guard lock(mutex_);
          asked_.closed = true;
        }
        dbus_message_unref(m);
      }
      // With a 600 ms delay, an OpenFile taken at time t is answered on the first pass at or after
      // t+600 ms, at most about 20 ms later; with answers_ false the handle is never cleared and
      // no Response is sent.
      if (!handle.empty() && answers_ && std::chrono::steady_clock::now() >= due) {
        respond(handle);
        handle.clear();
      }
    }
  }
  // Answers every Properties.Get with a uint32 3 in a variant, whatever interface or property was
  // asked for.
  void reply_version(DBusMessage* m) {
    DBusMessage* reply = dbus_message_new_method_return(m);
    DBusMessageIter it, variant;
    dbus_uint32_t version = 3;
    dbus_message_iter_init_append(reply, &it);
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "u", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &version);
    dbus_message_iter_close_container(&it, &variant);
    dbus_connection_send(c_, reply, nullptr);
    dbus_message_unref(reply);
  }
  // Reads the arguments in order: the parent window string, the title, then the options
  // dictionary. Unknown keys are skipped, and a missing key leaves its field empty or false.
  std::string open_file(DBusMessage* m) {
    DBusMessageIter it, dict, entry, variant;
    const char *parent = "", *title = "", *key = "", *token = "";
    dbus_bool_t directory = false;
    std::string current_folder, pattern;
    dbus_message_iter_init(m, &it);
    dbus_message_iter_get_basic(&it, &parent);
    dbus_message_iter_next(&it);
    dbus_message_iter_get_basic(&it, &title);
    dbus_message_iter_next(&it);
    for (dbus_message_iter_recurse(&it, &dict);
         dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
      dbus_message_iter_recurse(&dict, &entry);
      dbus_message_iter_get_basic(&entry, &key);
      dbus_message_iter_next(&entry);
      dbus_message_iter_recurse(&entry, &variant);
      if (std::string_view(key) == "directory") dbus_message_iter_get_basic(&variant, &directory);
      if (std::string_view(key) == "handle_token") dbus_message_iter_get_basic(&variant, &token);
      if (std::string_view(key) == "current_folder") {
        DBusMessageIter bytes;
        const char* data = nullptr;
        int size = 0;
        dbus_message_iter_recurse(&variant, &bytes);
        dbus_message_iter_get_fixed_array(&bytes, &data, &size);
        // current_folder comes as a byte array ending in NUL; dropping the last byte gives, for
        // example, 11 characters from the 12 bytes of "/home/u/out" plus its NUL.
        if (size > 0) current_folder.assign(data, static_cast<std::size_t>(size - 1));
      }
      // Only the first filter's first pattern is read: its name is skipped, then inside its list
      // of (kind, pattern) pairs the kind, so [("Presets", [(0, "*.cbr")])] gives "*.cbr".
      if (std::string_view(key) == "filters") {
        DBusMessageIter filters, filter, patterns, one;
        const char* glob = "";
        dbus_message_iter_recurse(&variant, &filters);
        dbus_message_iter_recurse(&filters, &filter);
        dbus_message_iter_next(&filter);  // its name
        dbus_message_iter_recurse(&filter, &patterns);
        dbus_message_iter_recurse(&patterns, &one);
        dbus_message_iter_next(&one);  // its kind, 0 for a glob
        dbus_message_iter_get_basic(&one, &glob);
        pattern = glob;
      }
    }
    {
      std::lock_guard lock(mutex_);
      // Every field is replaced and closed is reset, but the call count keeps running across
      // requests.
      asked_ = {parent, title, directory != 0, false, asked_.calls + 1, current_folder, pattern};
    }
    // The handle comes from the caller's unique name and its handle_token; the Response signal is
    // later sent from this same path.
    const std::string handle = portal::request_path(dbus_message_get_sender(m), token);
    DBusMessage* reply = dbus_message_new_method_return(m);
    const char* path = handle.c_str();
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
    dbus_connection_send(c_, reply, nullptr);
    dbus_message_unref(reply);
    return handle;
  }
  // Sends code 0 with the URI under "uris" when uri_ is set, or code 1 with an empty dictionary
  // when it is empty. With number_keys_, the dictionary is a{uv} under key 7, a shape the program
  // must refuse.
  void respond(const std::string& handle) {
    DBusMessage* signal =
        dbus_message_new_signal(handle.c_str(), "org.freedesktop.portal.Request", "Response");
    DBusMessageIter it, dict, entry, variant, uris;
    dbus_uint32_t code = uri_.empty() ? 1 : 0;
    const char* key = "uris";
    const dbus_uint32_t number_key = 7;
    const char* uri = uri_.c_str();
    dbus_message_iter_init_append(signal, &it);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &code);
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, number_keys_ ? "{uv}" : "{sv}", &dict);
    if (!uri_.empty()) {
      dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
      if (number_keys_) {
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_UINT32, &number_key);
      } else {
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
      }
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
      dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
      dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
      dbus_message_iter_close_container(&variant, &uris);
      dbus_message_iter_close_container(&entry, &variant);
      dbus_message_iter_close_container(&dict, &entry);
    }
    dbus_message_iter_close_container(&it, &dict);
    dbus_connection_send(c_, signal, nullptr);
    // Flushes at once so the signal leaves before serve next waits in read_write.
    dbus_connection_flush(c_);
    dbus_message_unref(signal);
  }

  DBusConnection* c_ = nullptr;
  std::string uri_;
  std::chrono::milliseconds delay_;
  bool answers_;
  bool number_keys_;
  // Set by the test thread in the destructor and read by the serving thread, so it is atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  Asked asked_;
};

// Each test gets a bus of its own; tests are skipped when no dbus-daemon is on the PATH.
class Portal : public Gui {
 protected:
  void SetUp() override {
    Gui::SetUp();
    if (std::system("command -v dbus-daemon >/dev/null") != 0) GTEST_SKIP() << "no dbus-daemon";
    // libdbus must be made thread-aware before any connection, because FakePortal serves on its
    // own thread while the program uses the same bus.
    dbus_threads_init_default();
    bus_ = std::make_unique<testing::SessionBus>();  // and the address for everyone
    ASSERT_FALSE(bus_->address().empty());
  }
  void TearDown() override {
    // The fake portal is stopped and its connection closed first, while the bus is still running.
    portal_.reset();
    Gui::TearDown();
  }
  // Whether Browse opened Tk's chooser; it is cancelled at once.
  bool tk_chooser_opened() {
    // Tk's chooser is modal and runs its own event loop inside invoke, so the cancel is scheduled
    // beforehand: after 400 ms it finds the dialog mapped and presses Cancel, letting invoke
    // return. If Browse went to the portal instead, the timer still fires within the one-second
    // pump, finds no dialog, and opened stays false.
    bool opened = false;
    w().define_command("::test::cancel", [&](const std::vector<Obj>&) {
      const std::string dialog = ".__tk_choosedir";
      if (w().call({"winfo", "exists", dialog}).str() == "1" &&
          w().call({"winfo", "ismapped", dialog}).str() == "1") {
        opened = true;
        w().call({dialog + ".contents.f2.cancel", "invoke"});
      }
      return Obj();
    });
    Obj timer = w().call({"after", "400", "::test::cancel"});
    invoke(key_browse);
    pump_until([&] { return opened; }, 1s);
    // Cancels the timer if it has not fired, so it cannot run during a later step.
    w().call({"after", "cancel", timer});
    return opened;
  }

  std::unique_ptr<testing::SessionBus> bus_;
  std::unique_ptr<FakePortal> portal_;
};

// The URI is percent-encoded (space as %20, brackets as %5B and %5D), so the listed folder shows
// that the program decodes it. The 600 ms delay leaves time to open Help while the request is
// still pending.
TEST_F(Portal, AFolderChosenInThePortalIsListedAndTheWindowNeverWaits) {
  const std::string folder = images_ / "Oak bark [x]";
  std::filesystem::create_directory(folder);
  write_file(folder + "/bark.png", "img");
  portal_ = std::make_unique<FakePortal>(bus_->address(),
                                         "file://" + images_.path() + "/Oak%20bark%20%5Bx%5D",
                                         600ms);
  invoke(key_browse);
  // While the user chooses, the window goes on.
  invoke(key_help);
  EXPECT_EQ(popups(), std::vector<std::string>{"Help"});
  EXPECT_EQ(w().get_var(folder_var), "");
  EXPECT_TRUE(pump_until([&] { return w().get_var(folder_var) == folder; }, 5s));
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"bark.png"});
  const FakePortal::Asked asked = portal_->asked();
  EXPECT_EQ(asked.calls, 1);
  EXPECT_TRUE(asked.directory);
  EXPECT_EQ(asked.title, "Select Folder");
  EXPECT_EQ(asked.parent.rfind("x11:", 0), 0u) << asked.parent;
  EXPECT_EQ(w().call({"winfo", "exists", ".__tk_choosedir"}).str(), "0");  // Tk's never opened
}

// Open… asks the same portal for one preset, in the output folder.
TEST_F(Portal, OpenAsksThePortalForAPresetInTheOutputFolder) {
  const std::string folder = folder_with({"b.png", "a.jpg"});
  const ShaderResult written =
      create_shader_in(home_.output(), "Oak", {"a.jpg", "b.png"}, folder, std::time_t{1'780'000'000});
  ASSERT_TRUE(written.ok()) << written.error;
  std::string uri = "file://";
  // Only spaces are encoded here; every other character of the path passes through as it is.
  for (char c : written.path) uri += c == ' ' ? std::string("%20") : std::string(1, c);
  portal_ = std::make_unique<FakePortal>(bus_->address(), uri, 300ms);
  invoke(key_open);
  EXPECT_TRUE(pump_until([&] { return state_.selected == std::vector<std::string>{"a.jpg", "b.png"}; }, 5s));
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(w().get_var(shader_var), "Oak");
  const FakePortal::Asked asked = portal_->asked();
  EXPECT_EQ(asked.calls, 1);
  EXPECT_FALSE(asked.directory);
  EXPECT_EQ(asked.title, "Open a Preset");
  EXPECT_EQ(asked.pattern, "*.cbr");
  EXPECT_EQ(asked.current_folder, home_.output());
  EXPECT_EQ(w().call({"winfo", "exists", ".__tk_filedialog"}).str(), "0");  // Tk's never opened
}

// An empty URI makes the fake portal answer with code 1, a cancel; Tk's chooser must not open as a
// fallback either.
TEST_F(Portal, CancellingThePortalChangesNothing) {
  set_folder(folder_with({"a.png"}));
  portal_ = std::make_unique<FakePortal>(bus_->address(), "", 100ms);
  EXPECT_FALSE(tk_chooser_opened());
  EXPECT_EQ(portal_->asked().calls, 1);
  EXPECT_EQ(w().get_var(folder_var), images_.path());
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"a.png"});
}

// Results whose keys are numbers, not names, are no answer.
TEST_F(Portal, AResponseOfTheWrongShapeChangesNothing) {
  // Zero delay, so the wrongly shaped answer arrives at once.
  set_folder(folder_with({"a.png"}));
  const std::string other = images_ / "other";
  std::filesystem::create_directory(other);
  portal_ = std::make_unique<FakePortal>(bus_->address(), "file://" + other, 0ms,
                                         /*answers=*/true, /*number_keys=*/true);
  invoke(key_browse);
  ASSERT_TRUE(pump_until([&] { return portal_->asked().calls == 1; }, 5s));
  // Browse asks again only once the first request has its answer.
  EXPECT_TRUE(pump_until(
      [&] {
        // Browse is pressed again on every poll; presses made while the first request is still
        // pending must not send a second OpenFile.
        if (portal_->asked().calls < 2) invoke(key_browse);
        return portal_->asked().calls == 2;
      },
      5s));
  EXPECT_EQ(w().get_var(folder_var), images_.path());
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"a.png"});
}

// Nothing owns the portal's name on this bus, and then no bus can be reached at all; both cases
// must fall back to Tk's chooser.
TEST_F(Portal, WithoutAPortalOnTheBusTksChooserOpens) {
  EXPECT_TRUE(tk_chooser_opened());
  // and without any session bus at all
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  EXPECT_TRUE(tk_chooser_opened());
}

TEST_F(Portal, QuittingWhileThePortalIsOpenEndsItsRequest) {
  // With answers false, the request stays open until the program ends it.
  portal_ = std::make_unique<FakePortal>(bus_->address(), "", 0ms, /*answers=*/false);
  invoke(key_browse);
  ASSERT_TRUE(pump_until([&] { return portal_->asked().calls == 1; }, 5s));
  invoke(key_browse);  // its dialog is open already: not a second one
  const auto start = std::chrono::steady_clock::now();
  // Stopping must not wait for the pending request: under 500 ms, although the portal never
  // answers.
  EXPECT_TRUE(w().stop_background(2s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  // Waits up to 50 × 10 ms for the serving thread to record the Close.
  for (int i = 0; i < 50 && !portal_->asked().closed; ++i) ::usleep(10000);
  EXPECT_TRUE(portal_->asked().closed);
  EXPECT_EQ(portal_->asked().calls, 1);
}

}  // namespace
}  // namespace velmora::gui
