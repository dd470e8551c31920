// The page-load hook: on every finished load in "main" it sets the page globals, hands over from the
// splash window, and evaluates the eight page scripts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "corvanta/framework/events.h"
#include "corvanta/framework/semver.h"
#include "corvanta/framework/window.h"

namespace corvanta::shell {

// Sets `tauriPlatform` and `tauriAppVersion` in the page.
std::string globals_script(std::string_view platform, const fw::SemVer& version);

// Scripts a to h, in evaluation order.
std::array<std::string_view, 8> ordered_page_scripts();

void handle_page_load(fw::WebView& webview, const fw::PageLoadEvent& event);
void handle_page_load_once(fw::WebView& webview, const fw::PageLoadEvent& event);

}  // namespace corvanta::shell
