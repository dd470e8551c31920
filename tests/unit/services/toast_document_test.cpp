/*
 * Tests the toast XML helpers. escape_xml_text escapes text for XML. compose_toast_document places
 * an already escaped title and message into a fixed template. toast_binding_template picks the
 * binding template from the system's major version.
 */
#include <gtest/gtest.h>

#include "services/notifications/toast_document.h"

namespace corvanta::services {
namespace {

struct EscapeCase {
  const char* text;
  const char* escaped;
};

class XmlEscaping : public testing::TestWithParam<EscapeCase> {};

// Only &, <, >, ' and " change. An existing entity is escaped again, and control characters, tabs,
// newlines and non-ASCII bytes are left alone.
TEST_P(XmlEscaping, ReplacesOnlyTheFiveSpecialCharacters) {
  EXPECT_EQ(escape_xml_text(GetParam().text), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Table, XmlEscaping,
                         testing::Values(EscapeCase{"", ""},
                                         EscapeCase{"Tom & Jerry's <1>", "Tom &amp; Jerry&apos;s &lt;1&gt;"},
                                         EscapeCase{"say \"hi\"", "say &quot;hi&quot;"},
                                         EscapeCase{"&amp;", "&amp;amp;"},
                                         EscapeCase{"a\x01\tb\n\u00e9", "a\x01\tb\n\u00e9"}));

// The expected text must match byte for byte, including the blank lines carrying trailing spaces
// and the two text elements sharing one line, so any whitespace change in the template breaks this
// test.
TEST(ToastDocument, ElevenLinesWithExactBlanks) {
  const std::string title = escape_xml_text("<a href='x'>\"&\"\x07");
  const std::string expected =
      "<toast  >\n"
      "                <visual>\n"
      "                    <binding template=\"ToastGeneric\">\n"
      "                        \n"
      "                        <text id=\"1\">&lt;a href=&apos;x&apos;&gt;&quot;&amp;&quot;\x07</text>"
      "<text id=\"2\">M</text>\n"
      "                        \n"
      "                    </binding>\n"
      "                </visual>\n"
      "                \n"
      "                \n"
      "            </toast>";
  EXPECT_EQ(compose_toast_document("ToastGeneric", title, "M"), expected);
}

TEST(ToastDocument, EmptyTitleGivesAnEmptyFirstTextElement) {
  EXPECT_NE(compose_toast_document("ToastGeneric", "", "").find("<text id=\"1\"></text><text id=\"2\"></text>\n"),
            std::string::npos);
}

// Versions 7 and above give ToastGeneric; lower ones, down to 0, give ToastText04.
TEST(ToastDocument, TemplateFollowsTheMajorVersion) {
  EXPECT_EQ(toast_binding_template(10), "ToastGeneric");
  EXPECT_EQ(toast_binding_template(7), "ToastGeneric");
  EXPECT_EQ(toast_binding_template(6), "ToastText04");
  EXPECT_EQ(toast_binding_template(0), "ToastText04");
}

}  // namespace
}  // namespace corvanta::services
