/*
 * Wraps two desktop services: opening a URL with the default handler, and sending a notification
 * on the session bus. The notification path validates the text, builds the Notify parameters on
 * the calling thread, then hands them to a g_bus_get callback that sends the call without waiting
 * for the reply.
 */
#include "gtk_desktop_services.h"

#include <gio/gio.h>

#include "glib_owners.h"
#include "notification_text_bound.h"

namespace corvanta::linux_platform {

fw::Status launch_default_handler(const std::string& url) {
  GErrorSlot error;
  // No launch context is passed; on failure GIO fills the error that the message quotes.
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, error.out())) {
    return fw::Error{"cannot open " + url + ": " + error.message()};
  }
  return {};
}

fw::Status send_desktop_notification(const std::string& app_name, const std::string& desktop_entry,
                                     const std::string& title, const std::string& body) {
  for (const std::string* text : {&app_name, &desktop_entry, &title, &body}) {
    // GVariant strings must be valid UTF-8, so every text is checked before any variant is built.
    if (!g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr)) {
      return fw::Error{"notification text is not valid UTF-8"};
    }
  }
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (!desktop_entry.empty())
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(desktop_entry.c_str()));
  // ref_sink takes the floating reference, so the variant lives until the bus callback adopts it
  // into a GVariantPtr. replaces_id 0 asks for a new notification, the icon is empty, and
  // expire_timeout -1 leaves the duration to the server.
  GVariant* parameters = g_variant_ref_sink(
      g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0u, "", bounded_notification_text(title).c_str(),
                    bounded_notification_text(body).c_str(), &actions, &hints, -1));
  // Neither the connection nor the server's answer is awaited: the UI thread never waits on the bus.
  // Each callback holds what it needs until it runs, so the message is sent even once we returned.
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        GVariantPtr parameters(static_cast<GVariant*>(data));
        GErrorSlot error;
        GDBusConnection* connection = g_bus_get_finish(result, error.out());
        if (connection == nullptr) {
          g_printerr("the notification was not sent: no session bus: %s\n", error.message().c_str());
          return;
        }
        g_dbus_connection_call(
            connection, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications", "Notify", parameters.get(), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
            -1, nullptr,
            [](GObject* source, GAsyncResult* answer, gpointer) {
              GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), answer, nullptr);
              if (reply) g_variant_unref(reply);
              // Releases the connection reference that g_bus_get_finish returned, which kept the
              // connection alive until the reply came.
              g_object_unref(source);
            },
            nullptr);
      },
      parameters);
  return {};
}

}  // namespace corvanta::linux_platform
