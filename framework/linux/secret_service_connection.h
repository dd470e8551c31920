// The store's own connection to the Secret Service: the service object with its open session, and the
// bus name of the daemon that holds that session.
#pragma once

#include <libsecret/secret.h>

#include <string>

#include "glib_owners.h"

namespace corvanta::linux_platform {

class SecretServiceConnection {
 public:
  // The open service, connecting first if there is none; null with `error` set when that fails.
  SecretService* get(GErrorSlot& error);
  // The open service, or null; after a successful get() it stays open until drop().
  SecretService* current() const { return service_.get(); }

  // True when the daemon that holds the session no longer owns the service's name (it was stopped or
  // restarted) or the bus connection closed: the session, and everything found through it, is gone.
  bool lost() const;

  // Forgets the service and its session; the next get() connects afresh.
  void drop();

 private:
  // A service of our own, not libsecret's shared one, so that dropping it really forgets the session.
  GObjectPtr<SecretService> service_;
  std::string owner_;  // the daemon's unique bus name when the session was opened
};

}  // namespace corvanta::linux_platform
