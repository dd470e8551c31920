// The dispatcher's rows for the credential and notification commands.
#pragma once

#include "corvanta/framework/invoke.h"
#include "shell/command_args.h"
#include "shell/dispatch.h"

namespace corvanta::shell {

// The four keychain commands read their arguments on the calling thread. They run the store work,
// and answer, later on the credential worker, in the order the calls came in.
void run_keychain_list_accounts(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services);
void run_keychain_get_credential(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services);
void run_keychain_save_credential(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services);
void run_keychain_delete_credential(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services);
// Rejects a payload that does not decode straight away; otherwise it resolves null only once the
// toast display has finished.
void run_tauri_push_notification(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services);
// Resolves null right after the decoded action is handled.
void run_handle_notification_action(fw::Invoke& invoke, const CommandArgs& args, const PageServices& services);

}  // namespace corvanta::shell
