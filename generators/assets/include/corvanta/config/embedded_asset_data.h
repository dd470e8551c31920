// The embedded asset table and the default window icon, generated at build time from the front-end
// folder and the packaging icons. Both refer to constant data; nothing is decompressed or copied.
#pragma once

#include <memory>

#include "corvanta/framework/embedded_assets.h"
#include "corvanta/framework/icon_image.h"

namespace corvanta::config {

std::unique_ptr<fw::EmbeddedAssetTable> make_embedded_asset_table();
// DEFAULT_WINDOW_ICON: 32 x 32 RGBA pixels in constant data.
fw::IconImage default_window_icon();

}  // namespace corvanta::config
