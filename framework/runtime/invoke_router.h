// Routes one page call: access check, then the named plugin or the command handler; every admitted
// call is answered exactly once.
#pragma once

#include <memory>

#include "corvanta/framework/platform.h"

namespace corvanta::fw {

class AppState;
class WebView;

void route_page_call(AppState& app, const std::shared_ptr<WebView>& webview, IpcMessage message);

}  // namespace corvanta::fw
