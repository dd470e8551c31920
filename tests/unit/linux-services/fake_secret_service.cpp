/*
 * Starts the fake Secret Service script as a child process that logs to events.log in a fresh
 * temporary folder, then reads that log back. Each logged line is one event, so tests check and
 * wait for the script's behaviour by counting lines equal to a string. The constructor blocks
 * until "owned" is logged, and the destructor terminates the process and removes the log and its
 * folder.
 */
#include "fake_secret_service.h"

#include <glib/gstdio.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace corvanta::linux_platform::testing_keyring {
namespace {

// Upper bound for each wait_for poll loop.
constexpr auto kPatience = std::chrono::seconds(30);

}  // namespace

FakeSecretService::FakeSecretService(const std::vector<std::string>& options) {
  GCharPtr folder(g_dir_make_tmp("corvanta-keyring-XXXXXX", nullptr));
  log_ = std::string(folder.get()) + "/events.log";
  std::vector<const gchar*> argv{CORVANTA_FAKE_SECRET_SERVICE, "--log", log_.c_str()};
  for (const auto& option : options) argv.push_back(option.c_str());
  argv.push_back(nullptr);
  GErrorSlot error;
  // Stdout is silenced. If the spawn fails, process_ stays null, ready_ stays false and the
  // destructor skips the kill.
  process_.reset(g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_SILENCE, error.out()));
  if (!process_) return;
  // The script logs "owned" once it holds its bus name.
  ready_ = wait_for("owned");
}

FakeSecretService::~FakeSecretService() {
  // process_ is null after vanish() or a failed spawn, so there is nothing to stop.
  if (process_) {
    g_subprocess_send_signal(process_.get(), SIGTERM);
    g_subprocess_wait(process_.get(), nullptr, nullptr);
  }
  // The log is removed first because g_rmdir only removes an empty folder.
  g_remove(log_.c_str());
  GCharPtr folder(g_path_get_dirname(log_.c_str()));
  g_rmdir(folder.get());
}

void FakeSecretService::vanish() {
  g_subprocess_force_exit(process_.get());
  g_subprocess_wait(process_.get(), nullptr, nullptr);
  process_.reset();
}

int FakeSecretService::count(const std::string& event) const {
  std::ifstream log(log_);
  int seen = 0;
  // Whole-line equality, rereading the log from its start on every call: "call SearchItems" does
  // not match a longer line.
  for (std::string line; std::getline(log, line);) seen += line == event ? 1 : 0;
  return seen;
}

bool FakeSecretService::wait_for(const std::string& event, int times) const {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  // Polls every 10 ms; with times = 2 it returns as soon as two equal lines exist.
  while (count(event) < times) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace corvanta::linux_platform::testing_keyring
