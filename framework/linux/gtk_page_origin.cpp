/*
 * Tracks the committed page and compares origins with GLib's URI parser. Both URIs are parsed, and
 * a parse failure or a missing host means no common origin.
 */
#include "gtk_page_origin.h"

#include <glib.h>

#include <memory>

namespace corvanta::linux_platform {
namespace {

struct GUriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using GUriPtr = std::unique_ptr<GUri, GUriDeleter>;

GUriPtr parse(const std::string& text) { return GUriPtr(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr)); }

bool equal(const char* a, const char* b) { return g_strcmp0(a, b) == 0; }

}  // namespace

void CommittedPage::uri_changed(const std::string& uri) {
  if (same_origin(uri_, uri)) uri_ = uri;
}

bool same_origin(const std::string& a, const std::string& b) {
  auto left = parse(a);
  auto right = parse(b);
  if (!left || !right || !g_uri_get_host(left.get()) || !g_uri_get_host(right.get())) return false;
  return g_ascii_strcasecmp(g_uri_get_scheme(left.get()), g_uri_get_scheme(right.get())) == 0 &&
         equal(g_uri_get_host(left.get()), g_uri_get_host(right.get())) &&
         g_uri_get_port(left.get()) == g_uri_get_port(right.get());
}

}  // namespace corvanta::linux_platform
