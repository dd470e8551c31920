// A framework plugin: a named set of commands addressed as "plugin:" + name + "|" + command, and an
// optional page script that every web view receives at document start.
#pragma once

#include <string>
#include <string_view>

#include "corvanta/framework/app_handle.h"
#include "corvanta/framework/invoke.h"

namespace corvanta::fw {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  virtual std::string page_script() const { return {}; }
  virtual void setup(const AppHandle&) {}
  // Answers the call and returns true, or returns false without answering when the plugin has no
  // such command.
  virtual bool handle(std::string_view command, Invoke& invoke) = 0;
};

}  // namespace corvanta::fw
