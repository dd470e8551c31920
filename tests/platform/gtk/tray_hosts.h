// The two kinds of system tray as processes a test starts and stops: trayer (an X11 system tray that
// embeds XEmbed icons) and tests/tray-host (a StatusNotifierItem watcher, with or without a host). Each
// waits, by pumping the main context, until its tray can be found, and until it is gone again.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "glib_owners.h"

namespace corvanta::linux_platform::testing {

// A child process, stopped with SIGTERM and waited for by stop() or when the owner goes.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess() { stop(); }
  void stop();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  explicit operator bool() const { return process_ != nullptr; }

 private:
  GObjectPtr<GSubprocess> process_;
};

class XembedTrayHost {
 public:
  XembedTrayHost();
  ~XembedTrayHost();
  bool running() const { return running_; }

 private:
  ChildProcess trayer_;
  bool running_ = false;
};

class StatusNotifierHost {
 public:
  // `with_host` false: a watcher whose host registers only on the command "host-registered true".
  explicit StatusNotifierHost(bool with_host = true);
  ~StatusNotifierHost();
  bool running() const { return running_; }

  // A command of tests/tray-host/tray_host.py; its JSON answer, or "error: <reason>".
  std::string command(const std::string& name, const std::vector<std::string>& args = {});

 private:
  GObjectPtr<GDBusConnection> bus_;
  ChildProcess host_;
  bool running_ = false;
};

}  // namespace corvanta::linux_platform::testing
