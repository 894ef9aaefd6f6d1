// The portal through libdbus, on a private connection of the worker's own.
#include <dbus/dbus.h>

#include <atomic>
#include <string>

#include "portal/dbusSession.h"
#include "portal/folderPortal.h"

namespace velmora::portal {
namespace {

// Bus name, object path and interfaces of the desktop portal's FileChooser and of the Request
// object each OpenFile call returns.
constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* chooser_interface = "org.freedesktop.portal.FileChooser";
constexpr const char* request_interface = "org.freedesktop.portal.Request";
// "directory" came with version 3 of the FileChooser.
constexpr unsigned folder_version = 3;
// Starting the portal on demand may take the bus a moment.
constexpr int call_timeout_ms = 5000;
// How long each read_write may block, so a set cancel flag is seen about this often.
constexpr int poll_ms = 100;

// The FileChooser's version, or 0 when no portal answers.
unsigned chooser_version(DBusConnection* c) {
  // Properties.Get answers with one variant; only a uint32 inside it counts. No reply or any other
  // shape gives 0, below folder_version, so ask gives up.
  Message get(dbus_message_new_method_call(portal_name, portal_path,
                                           "org.freedesktop.DBus.Properties", "Get"));
  const char* interface = chooser_interface;
  const char* property = "version";
  dbus_message_append_args(get.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                           DBUS_TYPE_INVALID);
  Message reply = call(c, get.get(), call_timeout_ms);
  DBusMessageIter it, variant;
  if (!reply || !dbus_message_iter_init(reply.get(), &it) ||
      dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_VARIANT) {
    return 0;
  }
  dbus_message_iter_recurse(&it, &variant);
  if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_UINT32) return 0;
  dbus_uint32_t version = 0;
  dbus_message_iter_get_basic(&variant, &version);
  return version;
}

// One {sv} entry of the options dict. A basic type code is a single character, so it plus a
// terminator is the variant's signature. `value` points to the value, and for a string to its
// const char*, as append_basic reads it.
void add_option(DBusMessageIter* dict, const char* key, int type, const void* value) {
  DBusMessageIter entry, variant;
  const char signature[2] = {static_cast<char>(type), '\0'};
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// What OpenFile is asked for: a folder, or a file of one pattern
// ("*.cbr") from `start` (the dialog's first folder; "" for its own).
struct Wanted {
  // The defaults ask for a folder with no filter and the dialog's own start, which is what
  // choose_folder passes.
  bool directory = true;
  std::string filter_name, pattern, start;
};

// The "filters" option: one filter {name, [(0, glob)]}.
void add_filter(DBusMessageIter* dict, const Wanted& wanted) {
  DBusMessageIter entry, variant, filters, filter, patterns, pattern;
  const char* key = "filters";
  const char* name = wanted.filter_name.c_str();
  const char* glob = wanted.pattern.c_str();
  const dbus_uint32_t glob_kind = 0;
  // The containers open from the dict entry inward and must close in the reverse order, innermost
  // first, for the message to be well formed.
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
  dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
  dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &name);
  dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
  dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
  dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &glob_kind);
  dbus_message_iter_append_basic(&pattern, DBUS_TYPE_STRING, &glob);
  dbus_message_iter_close_container(&patterns, &pattern);
  dbus_message_iter_close_container(&filter, &patterns);
  dbus_message_iter_close_container(&filters, &filter);
  dbus_message_iter_close_container(&variant, &filters);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// The "current_folder" option: the folder's bytes with their final zero.
void add_current_folder(DBusMessageIter* dict, const std::string& folder) {
  DBusMessageIter entry, variant, bytes;
  const char* key = "current_folder";
  const char* data = folder.c_str();
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "ay", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "y", &bytes);
  // The length counts the terminating zero that c_str() guarantees, so the portal gets the path as
  // a zero-ended byte string.
  dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data,
                                       static_cast<int>(folder.size() + 1));
  dbus_message_iter_close_container(&variant, &bytes);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// OpenFile for one folder or file; returns the request's object path, or "".
std::string open_file(DBusConnection* c, const std::string& parent, const std::string& title,
                      const std::string& token, const Wanted& wanted) {
  // Arguments are parent window, title and the options dict. The token fixes the request path ask
  // listens on; "directory" and "filters" exclude each other here, and every dialog is modal.
  Message open(dbus_message_new_method_call(portal_name, portal_path, chooser_interface,
                                            "OpenFile"));
  const char* parent_text = parent.c_str();
  const char* title_text = title.c_str();
  const char* token_text = token.c_str();
  const dbus_bool_t yes = true;
  DBusMessageIter it, dict;
  dbus_message_iter_init_append(open.get(), &it);
  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &parent_text);
  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &title_text);
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
  add_option(&dict, "handle_token", DBUS_TYPE_STRING, &token_text);
  if (wanted.directory) {
    add_option(&dict, "directory", DBUS_TYPE_BOOLEAN, &yes);
  } else {
    add_filter(&dict, wanted);
  }
  if (!wanted.start.empty()) add_current_folder(&dict, wanted.start);
  add_option(&dict, "modal", DBUS_TYPE_BOOLEAN, &yes);
  dbus_message_iter_close_container(&it, &dict);
  Message reply = call(c, open.get(), call_timeout_ms);
  // `handle` points into the reply; the std::string returned is built from it before `reply` is
  // destroyed at the end of the scope.
  const char* handle = nullptr;
  if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &handle,
                                       DBUS_TYPE_INVALID)) {
    return "";
  }
  return handle;
}

void listen_for_response(DBusConnection* c, const std::string& path) {
  // The bus delivers to this connection only Response signals from the Request object at `path`.
  const std::string rule = "type='signal',interface='" + std::string(request_interface) +
                           "',member='Response',path='" + path + "'";
  dbus_bus_add_match(c, rule.c_str(), nullptr);
}

// The first URI of a Response's results, as a path.
std::string folder_of(DBusMessageIter* results) {
  DBusMessageIter entry, variant, uris;
  // Entries are walked in order and the first "uris" key decides: its variant must hold an array
  // whose first element is a string, else the result is "". Only that first URI is used.
  for (; dbus_message_iter_get_arg_type(results) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(results)) {
    dbus_message_iter_recurse(results, &entry);
    // Any peer on the bus can send a Response: a key that is no string
    // would be read as a pointer.
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    if (std::string_view(key) != "uris" || !dbus_message_iter_next(&entry)) continue;
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return "";
    dbus_message_iter_recurse(&variant, &uris);
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return "";
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    return path_of_file_uri(uri);
  }
  return "";
}

// A Response is a uint32 code and an a{sv} of results; only code 0 with a usable URI gives chosen.
// Every malformed message, other code or empty folder counts as cancelled.
FolderChoice answer_of(DBusMessage* response) {
  DBusMessageIter it, results;
  dbus_uint32_t code = 2;
  if (!dbus_message_iter_init(response, &it) ||
      dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32) {
    return {Outcome::cancelled, ""};
  }
  dbus_message_iter_get_basic(&it, &code);
  if (code != 0 || !dbus_message_iter_next(&it) ||
      dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY) {
    return {Outcome::cancelled, ""};
  }
  dbus_message_iter_recurse(&it, &results);
  std::string folder = folder_of(&results);
  if (folder.empty()) return {Outcome::cancelled, ""};
  return {Outcome::chosen, folder};
}

void close_request(DBusConnection* c, const std::string& path) {
  Message close(
      dbus_message_new_method_call(portal_name, path.c_str(), request_interface, "Close"));
  // Close is sent without waiting for an answer; the flush pushes it out before the connection is
  // dropped.
  dbus_message_set_no_reply(close.get(), true);
  dbus_connection_send(c, close.get(), nullptr);
  dbus_connection_flush(c);
}

// Waits for the request's Response, or for `cancelled`.
FolderChoice wait_for_answer(DBusConnection* c, const std::string& path,
                             const std::atomic<bool>& cancelled) {
  // read_write waits at most poll_ms and is false once the connection is closed. All queued
  // messages are popped, and only a Response whose path is the request's ends the wait; others are
  // dropped. A set cancel flag closes the dialog through Close.
  while (!cancelled) {
    if (!dbus_connection_read_write(c, poll_ms)) return {Outcome::cancelled, ""};
    while (Message m{dbus_connection_pop_message(c)}) {
      if (dbus_message_is_signal(m.get(), request_interface, "Response") &&
          path == dbus_message_get_path(m.get())) {
        return answer_of(m.get());
      }
    }
  }
  close_request(c, path);
  return {Outcome::cancelled, ""};
}

std::string next_token() {
  // The counter keeps tokens unique within the process and the pid across processes; in process
  // 4242 the second call gives "velmora4242_2".
  static std::atomic<int> count{0};
  return "velmora" + std::to_string(::getpid()) + "_" + std::to_string(++count);
}

FolderChoice ask(const std::string& parent_window, const std::string& title, const Wanted& wanted,
                 const std::atomic<bool>& cancelled) {
  // Order matters: the expected path comes from the connection's unique name and the token, and
  // the match is added before OpenFile so an immediate Response is not missed. If the portal
  // returns another handle, that one is matched too and waited on. No portal of version 3, or a
  // failed OpenFile, gives a default FolderChoice rather than cancelled.
  Connection c = connect_session();
  if (!c || chooser_version(c.get()) < folder_version) return {};
  const std::string token = next_token();
  // Listening before asking: the answer may come at once.
  std::string expected = request_path(dbus_bus_get_unique_name(c.get()), token);
  listen_for_response(c.get(), expected);
  const std::string handle = open_file(c.get(), parent_window, title, token, wanted);
  if (handle.empty()) return {};
  if (handle != expected) listen_for_response(c.get(), handle);
  return wait_for_answer(c.get(), handle, cancelled);
}

}  // namespace

FolderChoice choose_folder(const std::string& parent_window, const std::string& title,
                           const std::atomic<bool>& cancelled) {
  // Default Wanted: a folder, no filter, the dialog's own start folder.
  return ask(parent_window, title, Wanted{}, cancelled);
}

FolderChoice choose_file(const std::string& parent_window, const std::string& title,
                         const std::string& filter_name, const std::string& pattern,
                         const std::string& start_folder, const std::atomic<bool>& cancelled) {
  // A file of one pattern; an empty start_folder leaves the first folder to the dialog.
  return ask(parent_window, title, Wanted{false, filter_name, pattern, start_folder}, cancelled);
}

}  // namespace velmora::portal
