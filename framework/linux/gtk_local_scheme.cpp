/*
 * Serves the app scheme from an embedded asset table. register_local_scheme installs on_request on
 * a web context. Each request is looked up by path and answered with a memory stream over the
 * asset's bytes, a content type chosen from the path, and status 200, or else it is finished with
 * a not-found error. on_request makes sure every request is finished even when answering does not
 * complete. local_url builds the matching address for an app path.
 */
#include "gtk_local_scheme.h"

#include <vector>

#include "corvanta/framework/content_type.h"
#include "corvanta/framework/embedded_assets.h"
#include "gtk_callback_guard.h"
#include "gtk_owners.h"

namespace corvanta::linux_platform {
namespace {

void finish_not_found(WebKitURISchemeRequest* request, const char* path) {
  // g_error_new formats with %s, which must not receive null, so a missing path is reported as
  // empty.
  if (path == nullptr) path = "";
  GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no embedded asset at %s", path);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void answer(WebKitURISchemeRequest* request, const fw::EmbeddedAssetTable& assets) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Only the one local host is served; anything else is not ours.
  bool ours = g_str_has_prefix(uri, "app://localhost/") && path != nullptr;
  // A request for another host, or one without a path, skips the lookup and is answered as not
  // found, the same as an unknown asset.
  auto bytes = ours ? assets.find_asset(path) : std::nullopt;
  if (!bytes) {
    finish_not_found(request, path);
    return;
  }
  // The asset's bytes move to the heap and are handed to GBytes with a free function. The stream
  // reads them without another copy, and the vector is deleted when the last GBytes reference
  // goes.
  auto* owned = new std::vector<std::uint8_t>(std::move(*bytes));
  GBytesPtr data(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(data.get()));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(data.get()))));
  const std::string content_type(fw::content_type_for_path(path));
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_request(WebKitURISchemeRequest* request, gpointer assets) noexcept {
  // guarded returns false when the lambda does not complete, which sends the request to the
  // not-found fallback below.
  bool answered = guarded("local content request", false, [&] {
    answer(request, *static_cast<const fw::EmbeddedAssetTable*>(assets));
    return true;
  });
  // Every request is finished, or its page would wait for it forever.
  if (!answered) finish_not_found(request, webkit_uri_scheme_request_get_path(request));
}

}  // namespace

void register_local_scheme(WebKitWebContext* context, const fw::EmbeddedAssetTable& assets) {
  const std::string scheme(kLocalScheme);
  // The table's address travels as user data without a destroy function, because it is not owned
  // here; the const_cast only fits the gpointer parameter, and answer reads it back as const.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request,
                                         const_cast<fw::EmbeddedAssetTable*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

std::string local_url(std::string_view app_path) {
  while (!app_path.empty() && app_path.front() == '/') app_path.remove_prefix(1);
  return std::string(kLocalOrigin) + "/" + std::string(app_path);
}

}  // namespace corvanta::linux_platform
