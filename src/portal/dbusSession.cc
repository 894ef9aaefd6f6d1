/*
 * Finds the session bus address, opens a private connection registered with that bus, and sends
 * blocking method calls on it. connect_session supplies the connection that call needs, and each
 * result's deleter closes or unrefs what it holds.
 */
#include "portal/dbusSession.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmora::portal {
namespace {

std::string session_bus_address() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr) return "";
  const std::string socket = std::string(runtime) + "/bus";
  std::error_code error;
  // Only an existing socket counts, so no bus is started; a filesystem error is read as no bus
  // rather than thrown.
  if (!std::filesystem::is_socket(socket, error)) return "";
  return "unix:path=" + socket;
}

}  // namespace

Connection connect_session() {
  const std::string address = session_bus_address();
  if (address.empty() || !dbus_threads_init_default()) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  Connection c(dbus_connection_open_private(address.c_str(), &error));
  if (c && !dbus_bus_register(c.get(), &error)) c.reset();
  dbus_error_free(&error);
  // Set so that losing the bus leaves the program running.
  if (c) dbus_connection_set_exit_on_disconnect(c.get(), false);
  return c;
}

Message call(DBusConnection* c, DBusMessage* request, int timeout_ms) {
  DBusError error;
  dbus_error_init(&error);
  Message reply(dbus_connection_send_with_reply_and_block(c, request, timeout_ms, &error));
  dbus_error_free(&error);
  return reply;
}

}  // namespace velmora::portal
