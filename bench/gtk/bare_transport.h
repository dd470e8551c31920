// The page-call transports a bare WebKitGTK program can choose from; the bench measures each and takes
// the fastest as the baseline. Each gives the top frame window.rawInvoke(cmd, args), a promise of args
// sent to the native side and back (the native side echoes the call):
//   objects   the page posts {cmd, args} as an object to a message handler with reply; the reply is a
//             JavaScript value
//   strings   the page posts JSON text; the reply is that text, which the page parses
//   isolated  strings, with the handler in an isolated script world that the page world reaches through
//             document events, so that no frame can post to it
//   evaluate  the page posts JSON text to a handler without reply; the native side evaluates a script
//             in the page that hands the answer back (which runs as a user gesture)
//   extension a web process extension (bare_extension.cpp) gives the top-level document a function that
//             sends JSON text to the UI process as a user message and hands the reply's text back, which
//             the page parses; no frame gets the function: the program's arrangement
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string_view>

namespace corvanta::bench {

enum class Transport { Objects, Strings, Isolated, Evaluate, Extension };

std::optional<Transport> transport_named(std::string_view name);

// Before the context's first web view: what the transport needs of the web context.
void prepare_context(WebKitWebContext* context, Transport transport);

// Adds the transport's scripts and handler to the view's user-content manager, before its first load.
void install_transport(WebKitWebView* view, Transport transport);

}  // namespace corvanta::bench
