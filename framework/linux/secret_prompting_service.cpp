#include "secret_prompting_service.h"

#include <libsecret/secret.h>

#include "daemon_worker.h"

namespace corvanta::linux_platform {
namespace {

struct PromptingService {
  SecretService parent;
};
struct PromptingServiceClass {
  SecretServiceClass parent_class;
};

void on_prompt_performed(GObject* source, GAsyncResult* result, gpointer data) {
  GTask* task = G_TASK(data);
  GError* error = nullptr;
  GVariant* value = secret_prompt_perform_finish(SECRET_PROMPT(source), result, &error);
  if (value != nullptr) {
    g_task_return_pointer(task, value, reinterpret_cast<GDestroyNotify>(g_variant_unref));
  } else if (error != nullptr) {
    g_task_return_error(task, error);
  } else {
    // Retried only when the daemon changed: a prompt its daemon still holds was not left unanswered
    // by a restart.
    g_task_return_new_error(task, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, "the prompt ended without a result");
  }
  g_object_unref(task);
}

// A call that raised a prompt waits for the person (or for its keyring to leave the bus), not for the
// bound of a daemon that does not answer.
void prompt_async(SecretService* self, SecretPrompt* prompt, const GVariantType* return_type,
                  GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
  DaemonWorker::lift_bounds_here();
  GTask* task = g_task_new(self, cancellable, callback, data);
  g_task_set_source_tag(task, reinterpret_cast<gpointer>(prompt_async));
  secret_prompt_perform(prompt, nullptr, return_type, cancellable, on_prompt_performed, task);
}

GVariant* prompt_finish(SecretService*, GAsyncResult* result, GError** error) {
  return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

void class_init(gpointer klass, gpointer) {
  auto* service_class = static_cast<SecretServiceClass*>(klass);
  service_class->prompt_async = prompt_async;
  service_class->prompt_finish = prompt_finish;
}

}  // namespace

GType secret_prompting_service_get_type() {
  static const GType type = g_type_register_static_simple(
      SECRET_TYPE_SERVICE, "CorvantaPromptingSecretService", sizeof(PromptingServiceClass), class_init,
      sizeof(PromptingService), nullptr, GTypeFlags{});
  return type;
}

}  // namespace corvanta::linux_platform
