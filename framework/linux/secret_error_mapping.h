// Turns the GErrors of libsecret and GDBus into the store's Windows-style failure codes.
#pragma once

#include <glib.h>

#include <cstdint>

namespace corvanta::linux_platform {

// 1312 when the secret service cannot be reached or does not answer, or the collection is locked;
// otherwise a code from
// secret_store_failure::code_for. `error` may be null for a call that failed without saying why.
std::uint32_t secret_failure_code(const GError* error);

}  // namespace corvanta::linux_platform
