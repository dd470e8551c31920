/*
 * Checks content_type_for_path: only the extension after the last dot of the last path segment
 * counts, compared without regard to case. Unknown, missing or empty extensions, and dots only in
 * a folder name, give application/octet-stream.
 */
#include "corvanta/framework/content_type.h"

#include <gtest/gtest.h>

namespace corvanta::fw {
namespace {

// /.html still counts as html, and archive.tar.gz is judged by gz alone.
TEST(ContentType, ByExtensionOfTheLastPathSegment) {
  const struct {
    std::string_view path;
    std::string_view type;
  } cases[] = {
      {"/splashscreen.html", "text/html"},
      {"/assets/index-JRMrPWdJ.js", "text/javascript"},
      {"/assets/index-zz2qmvFA.css", "text/css"},
      {"/splash-icon.png", "image/png"},
      {"/logo.svg", "image/svg+xml"},
      {"/favicon.ico", "image/x-icon"},
      {"/manifest.json", "application/json"},
      {"/LOGO.PNG", "image/png"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"/README", "application/octet-stream"},
      {"/assets.html/file", "application/octet-stream"},
      {"/file.", "application/octet-stream"},
      {"/.html", "text/html"},
      {"/page.htmlx", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for_path(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace corvanta::fw
