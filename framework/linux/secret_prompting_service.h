// libsecret's service with prompts that always end: with the prompt's result, or with an error. Prompts
// run on a daemon worker's thread, whose calls then wait for the person without their bound.
//
// libsecret's own prompt completion (secret_service_real_prompt_async, libsecret 0.20.5) hands
// g_task_return_error() a NULL error when secret_prompt_perform_finish() gives no result and no error,
// which it does when the daemon that showed the prompt leaves the bus (or answers with a result of the
// wrong type). GLib then logs "g_task_return_error: assertion 'error != NULL' failed" and the task is
// never completed: a *_sync unlock waits for good, an asynchronous one never calls back.
#pragma once

#include <glib-object.h>

namespace corvanta::linux_platform {

// A subtype of SECRET_TYPE_SERVICE, for secret_service_open().
GType secret_prompting_service_get_type();

}  // namespace corvanta::linux_platform
