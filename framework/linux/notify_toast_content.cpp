/*
 * Reads a toast document with GMarkup into ToastContent. The text is first checked as UTF-8 and
 * against XML's character rules, then the parser's callbacks fill a ParseState. on_start records
 * the root's name and launch attribute and picks which text field, if any, collects text; on_text
 * appends to that field; on_end closes it. Only text directly inside a text element whose id is 1
 * or 2 is kept.
 */
#include "notify_toast_content.h"

#include <glib.h>

#include <cstring>
#include <memory>

#include "corvanta/framework/xml_characters.h"
#include "glib_owners.h"

namespace corvanta::linux_platform {
namespace {

// depth counts the open elements, so depth 0 means outside the root; root_seen turns a second
// element at depth 0 into an error.
struct ParseState {
  ToastContent content;
  int depth = 0;
  bool root_seen = false;
  std::string* text_target = nullptr;  // the text element being read, if any
};

void on_start(GMarkupParseContext*, const gchar* name, const gchar** attribute_names, const gchar** attribute_values,
              gpointer user_data, GError** error) {
  auto& state = *static_cast<ParseState*>(user_data);
  if (state.depth == 0) {
    if (state.root_seen) {
      g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, "more than one root element");
      return;
    }
    state.root_seen = true;
    state.content.root = name;
    for (int i = 0; attribute_names[i] != nullptr; ++i)
      if (std::strcmp(attribute_names[i], "launch") == 0 && attribute_values[i][0] != 0)
        state.content.launch = attribute_values[i];
  }
  ++state.depth;
  // Cleared at every element start and end, so text after a child element is dropped: <text
  // id="1">Hi <b>x</b> there</text> gives the summary "Hi ".
  state.text_target = nullptr;
  if (std::strcmp(name, "text") != 0) return;
  for (int i = 0; attribute_names[i] != nullptr; ++i) {
    if (std::strcmp(attribute_names[i], "id") != 0) continue;
    // A second text element with the same id appends to the same field.
    if (std::strcmp(attribute_values[i], "1") == 0) state.text_target = &state.content.summary;
    if (std::strcmp(attribute_values[i], "2") == 0) state.text_target = &state.content.body;
  }
}

void on_end(GMarkupParseContext*, const gchar*, gpointer user_data, GError**) {
  auto& state = *static_cast<ParseState*>(user_data);
  --state.depth;
  state.text_target = nullptr;
}

void on_text(GMarkupParseContext*, const gchar* text, gsize length, gpointer user_data, GError** error) {
  auto& state = *static_cast<ParseState*>(user_data);
  // Whitespace around the root is allowed; any other text outside it fails the parse.
  if (state.depth == 0) {
    for (gsize i = 0; i < length; ++i) {
      if (!g_ascii_isspace(text[i])) {
        g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, "text outside the root element");
        return;
      }
    }
    return;
  }
  if (state.text_target != nullptr) state.text_target->append(text, length);
}

struct ParseContextDeleter {
  void operator()(GMarkupParseContext* c) const { g_markup_parse_context_free(c); }
};

}  // namespace

fw::Result<ToastContent> parse_toast_content(const std::string& xml) {
  if (!g_utf8_validate(xml.data(), static_cast<gssize>(xml.size()), nullptr))
    return fw::Error{"the document is not valid UTF-8"};
  // GMarkup accepts control characters that XML 1.0 forbids in a document.
  if (auto allowed = fw::check_xml_characters(xml); !allowed) return allowed.error();
  static const GMarkupParser parser = {on_start, on_end, on_text, nullptr, nullptr};
  ParseState state;
  std::unique_ptr<GMarkupParseContext, ParseContextDeleter> context(
      g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &state, nullptr));
  GErrorSlot error;
  if (!g_markup_parse_context_parse(context.get(), xml.data(), static_cast<gssize>(xml.size()), error.out()) ||
      !g_markup_parse_context_end_parse(context.get(), error.out()))
    return fw::Error{error.message()};
  // Guards a document that holds no element at all.
  if (!state.root_seen) return fw::Error{"the document has no root element"};
  return std::move(state.content);
}

}  // namespace corvanta::linux_platform
