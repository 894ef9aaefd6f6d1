// A private connection to the session bus, as the portal calls and the file
// manager call use it. Internal to src/portal, built only with libdbus.
#ifndef VELMORA_PORTAL_DBUSSESSION_H_
#define VELMORA_PORTAL_DBUSSESSION_H_

#include <dbus/dbus.h>

#include <memory>

namespace velmora::portal {

struct ConnectionCloser {
  void operator()(DBusConnection* c) const {
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// The session bus that DBUS_SESSION_BUS_ADDRESS names, else
// $XDG_RUNTIME_DIR/bus; null when there is none. None is ever started, and
// losing it never ends the program.
Connection connect_session();

// Sends `request` and waits up to `timeout_ms` for the reply; null on an
// error reply or none.
Message call(DBusConnection* c, DBusMessage* request, int timeout_ms);

}  // namespace velmora::portal

#endif  // VELMORA_PORTAL_DBUSSESSION_H_
