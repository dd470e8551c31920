// The built-in texts that are parsed while the application context is built.
#pragma once

#include <string>
#include <vector>

namespace corvanta::config {

// The texts that are parsed while the context is built. They are constants; the construction fails
// with the parser's text when one of them is defective.
struct BuiltInTexts {
  std::string mainWindowUrl;                   // external URL of the window "main"
  std::string devUrl;                          // the local development server
  std::string version;                         // the package version
  std::string windowPattern;                   // the one window-label pattern of every grant
  std::vector<std::string> remoteUrlPatterns;  // web, development and administration origins
};

// The real constants, from the build settings.
BuiltInTexts built_in_texts();

}  // namespace corvanta::config
