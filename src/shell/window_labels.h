// The labels of the two windows and their web views.
#pragma once

#include <string_view>

namespace corvanta::shell {

inline constexpr std::string_view kMainLabel = "main";
inline constexpr std::string_view kSplashLabel = "splashscreen";

}  // namespace corvanta::shell
