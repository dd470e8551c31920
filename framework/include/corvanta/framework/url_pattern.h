// URL patterns (WHATWG URL Pattern Standard) built from constructor strings such as
// "https://app.example/*", for the shapes access rules use: literal text, "*" wildcards and ":name"
// segment groups. Regular-expression groups, "{...}" groups and modifiers are rejected as unsupported.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "corvanta/framework/result.h"
#include "corvanta/framework/url.h"

namespace corvanta::fw {

class UrlPattern {
 public:
  enum Component { Protocol, Username, Password, Hostname, Port, Pathname, Search, Hash, kComponentCount };

  // Parses a constructor string. A host without a port gets the empty port, which admits only the
  // scheme's default port. An absent or empty search or hash, and an absent, empty or "/" path,
  // become "*", so the pattern admits every page of its origin unless it names them.
  static Result<UrlPattern> compile(std::string_view constructor_string);

  bool test(const Url& url) const;
  // A component's pattern text after completion and canonicalisation, e.g. "" for the port.
  const std::string& component(Component which) const { return components_[which].text; }

  struct Part {
    enum class Kind { Literal, FullWildcard, SegmentWildcard };
    Kind kind;
    std::string literal;
  };

 private:
  struct CompiledComponent {
    std::string text;
    std::vector<Part> parts;
    char segment_delimiter = 0;  // what a ":name" group does not cross; 0 for none
    bool any = false;            // the pattern "*"
    bool literal = false;        // plain text only
    bool matches(std::string_view value) const;
  };

  std::array<CompiledComponent, kComponentCount> components_;
};

}  // namespace corvanta::fw
