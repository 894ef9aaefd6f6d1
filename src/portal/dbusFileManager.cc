// ShowItems through libdbus, on a private connection of its own.
#include <dbus/dbus.h>

#include "portal/dbusSession.h"
#include "portal/fileManager.h"

namespace velmora::portal {
namespace {

// Long enough for a file manager that is running; one that the bus must
// start first may take longer, and then the stand-by opens the folder.
constexpr int show_timeout_ms = 2000;

}  // namespace

bool show_items(const std::string& file) {
  Connection c = connect_session();
  if (!c) return false;
  Message show(dbus_message_new_method_call("org.freedesktop.FileManager1",
                                            "/org/freedesktop/FileManager1",
                                            "org.freedesktop.FileManager1", "ShowItems"));
  if (!show) return false;
  const std::string uri = file_uri(file);
  const char* uri_text = uri.c_str();
  const char* startup_id = "";
  DBusMessageIter it, uris;
  dbus_message_iter_init_append(show.get(), &it);
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &uris);
  dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri_text);
  dbus_message_iter_close_container(&it, &uris);
  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &startup_id);
  Message reply = call(c.get(), show.get(), show_timeout_ms);
  return reply != nullptr;
}

}  // namespace velmora::portal
