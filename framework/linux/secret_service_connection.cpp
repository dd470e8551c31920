#include "secret_service_connection.h"

namespace corvanta::linux_platform {

SecretService* SecretServiceConnection::get(GErrorSlot& error) {
  if (service_) return service_.get();
  service_.reset(static_cast<SecretService*>(
      secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, error.out())));
  if (!service_) return nullptr;
  const gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service_.get()));
  owner_ = owner != nullptr ? owner : "";
  return service_.get();
}

bool SecretServiceConnection::lost() const {
  if (!service_) return false;
  GDBusProxy* proxy = G_DBUS_PROXY(service_.get());
  GDBusConnection* bus = g_dbus_proxy_get_connection(proxy);
  if (g_dbus_connection_is_closed(bus)) return true;
  // Asked of the bus, not of the proxy, whose idea of the owner changes only as its main context runs.
  GErrorSlot error;
  GVariantPtr reply(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetNameOwner",
                                                g_variant_new("(s)", g_dbus_proxy_get_name(proxy)),
                                                G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                                error.out()));
  if (!reply) return true;
  const gchar* owner = nullptr;
  g_variant_get(reply.get(), "(&s)", &owner);
  return owner_.empty() || owner_ != owner;
}

void SecretServiceConnection::drop() {
  service_.reset();
  owner_.clear();
}

}  // namespace corvanta::linux_platform
