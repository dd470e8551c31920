/*
 * Maps a GError from libsecret or GDBus to one failure code. The D-Bus and I/O errors listed in
 * service_unreachable, and a locked or missing collection, become the no-logon-session code. Every
 * other error keeps its domain and code through code_for.
 */
#include "secret_error_mapping.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include "corvanta/framework/credential_store.h"
#include "corvanta/linux/secret_service_credential_store.h"

namespace corvanta::linux_platform {
namespace {

using secret_store_failure::code_for;
using secret_store_failure::Domain;
constexpr std::uint32_t kNoAccess = fw::win32_error::no_such_logon_session;

// Covers the D-Bus and GIO errors for a bus name with no owner, a daemon that did not answer or
// could not be started, and a refused or closed connection. Other codes, and other domains, are
// not treated as unreachable.
bool service_unreachable(const GError* error) {
  if (error->domain == G_DBUS_ERROR) {
    switch (error->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_REPLY:
      case G_DBUS_ERROR_TIMEOUT:
      case G_DBUS_ERROR_TIMED_OUT:
      case G_DBUS_ERROR_NO_SERVER:
      case G_DBUS_ERROR_DISCONNECTED:
      case G_DBUS_ERROR_ACCESS_DENIED:
      case G_DBUS_ERROR_AUTH_FAILED:
      case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
      case G_DBUS_ERROR_SPAWN_FORK_FAILED:
      case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
      case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
      case G_DBUS_ERROR_SPAWN_FAILED:
      case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
      case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
      case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
      case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
      case G_DBUS_ERROR_SPAWN_FILE_INVALID:
      case G_DBUS_ERROR_SPAWN_NO_MEMORY:
        return true;
      default:
        return false;
    }
  }
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CLOSED:
      case G_IO_ERROR_CONNECTION_CLOSED:
      case G_IO_ERROR_NOT_CONNECTED:
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_TIMED_OUT:
        return true;
      default:
        return false;
    }
  }
  return false;
}

}  // namespace

std::uint32_t secret_failure_code(const GError* error) {
  if (error == nullptr) return code_for(Domain::other, 0);
  // Checked before the domain tests, so a D-Bus timeout becomes the no-logon-session code rather
  // than code_for(Domain::dbus, …).
  if (service_unreachable(error)) return kNoAccess;
  if (error->domain == SECRET_ERROR) {
    // A locked collection, or no collection to store into: both mean the user's keyring is not open to us.
    if (error->code == SECRET_ERROR_IS_LOCKED || error->code == SECRET_ERROR_NO_SUCH_OBJECT) return kNoAccess;
    return code_for(Domain::secret, error->code);
  }
  if (error->domain == G_DBUS_ERROR) return code_for(Domain::dbus, error->code);
  if (error->domain == G_IO_ERROR) return code_for(Domain::io, error->code);
  // Errors of any other domain keep their code under Domain::other.
  return code_for(Domain::other, error->code);
}

}  // namespace corvanta::linux_platform
