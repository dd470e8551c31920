// Runs tests/secret-service/fake_secret_service.py, a Secret Service with faults on demand, on the
// test's session bus, and reads what it logged.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "glib_owners.h"

namespace corvanta::linux_platform::testing_keyring {

class FakeSecretService {
 public:
  // `options` as the script takes them (e.g. {"--locked", "--prompt", "hang"}); waits until it owns the
  // name (ready() false when it did not within 30 s).
  explicit FakeSecretService(const std::vector<std::string>& options = {});
  // Stops it, unless it vanished already.
  ~FakeSecretService();
  FakeSecretService(const FakeSecretService&) = delete;
  FakeSecretService& operator=(const FakeSecretService&) = delete;

  bool ready() const { return ready_; }
  // Killed at once, as a keyring that crashes: it leaves the bus with its calls unanswered.
  void vanish();
  // How many logged lines equal `event` ("prompt", "call SearchItems", "lost", ...).
  int count(const std::string& event) const;
  // Polls the log until `event` was logged `times` times; false after 30 s.
  bool wait_for(const std::string& event, int times = 1) const;

 private:
  std::string log_;
  GObjectPtr<GSubprocess> process_;
  bool ready_ = false;
};

}  // namespace corvanta::linux_platform::testing_keyring
