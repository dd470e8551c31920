// Which page a web view shows, for the access check. The view's own URI moves to the next page as
// soon as a navigation starts, while the old document still runs and can still call; the calls are
// therefore judged by the last committed document's URI, which only a same-origin change (such as a
// history push) may update before the next commit.
#pragma once

#include <string>

namespace corvanta::linux_platform {

class CommittedPage {
 public:
  // A new document is displayed.
  void committed(const std::string& uri) { uri_ = uri; }
  // The view's URI changed outside a commit: taken only when it keeps the origin.
  void uri_changed(const std::string& uri);
  const std::string& uri() const { return uri_; }

 private:
  std::string uri_;
};

// Scheme, host and port equal; URIs without a host (about:blank, data:) have no origin in common.
bool same_origin(const std::string& a, const std::string& b);

}  // namespace corvanta::linux_platform
