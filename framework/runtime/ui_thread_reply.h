// The answer channel of a page call whose command may answer from any thread.
#pragma once

#include "corvanta/framework/platform.h"

namespace corvanta::fw {

// `reply` as the platform takes it: called on the UI thread, and released there, since it holds objects
// of the page (JavaScriptCore and GLib values). An answer given elsewhere is posted to the UI thread
// together with `reply` itself; a call dropped unanswered elsewhere posts `reply` there to be released.
ReplyFn answered_on_ui_thread(EventLoop& loop, ReplyFn reply);

}  // namespace corvanta::fw
