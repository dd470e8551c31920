// Toast documents: well-formed XML loads, anything else is refused, and only a toast becomes a toast.
#include <gtest/gtest.h>

#include <string>

#include "corvanta/linux/freedesktop_toast_platform.h"

namespace corvanta::linux_platform {
namespace {

struct DocumentCase {
  const char* name;
  std::string xml;
  bool loads;
};

void PrintTo(const DocumentCase& document, std::ostream* out) { *out << document.name; }

class ToastXmlDocument : public testing::TestWithParam<DocumentCase> {
 protected:
  FreedesktopToastPlatform platform;
};

TEST_P(ToastXmlDocument, LoadsOnlyWellFormedXml) {
  auto document = platform.create_xml_document();
  ASSERT_TRUE(document);
  EXPECT_EQ(document.value()->load_xml(GetParam().xml).ok(), GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToastXmlDocument,
    testing::Values(
        DocumentCase{"toast_document",
                     "<toast  >\n                <visual>\n                    <binding template=\"ToastGeneric\">\n"
                     "                        \n                        <text id=\"1\">Tom &amp; Jerry&apos;s "
                     "&lt;1&gt;</text><text id=\"2\">&quot;hi&quot;\t</text>\n                        \n"
                     "                    </binding>\n                </visual>\n                \n"
                     "                \n            </toast>",
                     true},
        DocumentCase{"prolog_comment_and_cdata", "<?xml version=\"1.0\"?><!-- c --><toast><![CDATA[<x>]]></toast>",
                     true},
        DocumentCase{"character_reference", "<toast>&#x263A;&#65;</toast>", true},
        DocumentCase{"empty_text", "", false}, DocumentCase{"unclosed_element", "<toast><visual></toast>", false},
        DocumentCase{"unterminated_document", "<toast>", false},
        DocumentCase{"two_root_elements", "<toast/><toast/>", false},
        DocumentCase{"text_before_root", "hello<toast/>", false},
        DocumentCase{"undefined_entity", "<toast>&nbsp;</toast>", false},
        DocumentCase{"bare_ampersand", "<toast>Tom & Jerry</toast>", false},
        DocumentCase{"control_character", std::string("<toast>a\x01</toast>"), false},
        DocumentCase{"zero_byte", std::string("<toast>a\0b</toast>", 19), false},
        DocumentCase{"invalid_utf8", "<toast>\xff</toast>", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToastFromDocument, NeedsALoadedToastDocument) {
  FreedesktopToastPlatform platform;
  auto empty = platform.create_xml_document();
  ASSERT_TRUE(empty);
  EXPECT_FALSE(platform.create_toast(*empty.value()));

  auto other_root = platform.create_xml_document();
  ASSERT_TRUE(other_root && other_root.value()->load_xml("<notification/>"));
  EXPECT_FALSE(platform.create_toast(*other_root.value()));

  auto toast = platform.create_xml_document();
  ASSERT_TRUE(toast && toast.value()->load_xml("<toast/>"));
  EXPECT_TRUE(platform.create_toast(*toast.value()));
}

}  // namespace
}  // namespace corvanta::linux_platform
