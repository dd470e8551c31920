// The application's single handler for the page's nine named commands.
#pragma once

#include <memory>

#include "corvanta/framework/app.h"
#include "corvanta/framework/credential_store.h"
#include "corvanta/framework/invoke.h"
#include "corvanta/framework/serial_worker.h"
#include "corvanta/framework/toast_platform.h"

namespace corvanta::shell {

// The platform services behind the page commands.
struct PageServices {
  fw::CredentialStore& credentials;
  fw::ToastPlatform& toasts;
  // Where the credential commands' store work runs, one call at a time: never on the UI thread.
  std::shared_ptr<fw::SerialWorker> credential_worker;
};

// Answers the call and returns true when its name is one of the nine; otherwise returns false without
// answering, and the framework rejects the call as not found.
bool dispatch_command(fw::Invoke& invoke, const PageServices& services);
bool dispatch_command_once(fw::Invoke& invoke, const PageServices& services);

fw::InvokeHandler make_command_handler(PageServices services);

// "Hello, " + name + "! " + a closing sentence naming the native side.
std::string greeting(const std::string& name);

}  // namespace corvanta::shell
