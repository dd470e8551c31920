// The package information: name, parsed version, authors, description and the code unit's name.
#pragma once

#include <string>

#include "corvanta/framework/semver.h"

namespace corvanta::config {

struct PackageInfo {
  std::string name;
  fw::SemVer version;
  std::string authors;
  std::string description;
  std::string unitName;
};

}  // namespace corvanta::config
