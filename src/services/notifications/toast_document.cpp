/*
 * Produces the XML text of a toast. Raw text is made safe by entity-escaping the five XML special
 * characters. The binding template is chosen by the platform's major version.
 * compose_toast_document places the escaped title and message as text elements 1 and 2 inside a
 * fixed indented skeleton.
 */
#include "services/notifications/toast_document.h"

namespace corvanta::services {

// Works byte by byte, so for example "a<b" becomes "a&lt;b". UTF-8 multi-byte sequences pass
// through whole, because none of their bytes equal these ASCII characters.
std::string escape_xml_text(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char ch : text) {
    switch (ch) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '&': escaped += "&amp;"; break;
      case '\'': escaped += "&apos;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += ch;
    }
  }
  return escaped;
}

std::string_view toast_binding_template(std::uint32_t major_version) {
  // For example, 10 gives "ToastGeneric" and 6 gives "ToastText04".
  return major_version >= 7 ? "ToastGeneric" : "ToastText04";
}

std::string compose_toast_document(std::string_view binding_template, std::string_view escaped_title,
                                   std::string_view escaped_message) {
  // The two blanks after "<toast" and the blank lines stand where optional duration, scenario, image,
  // audio and action parts would go.
  std::string document = "<toast  >\n";
  document += std::string(16, ' ') + "<visual>\n";
  document += std::string(20, ' ') + "<binding template=\"";
  document += binding_template;
  document += "\">\n";
  document += std::string(24, ' ') + "\n";
  // Title and message share one line, and the arguments are inserted verbatim, so they must
  // already be escaped.
  document += std::string(24, ' ') + "<text id=\"1\">";
  document += escaped_title;
  document += "</text><text id=\"2\">";
  document += escaped_message;
  document += "</text>\n";
  document += std::string(24, ' ') + "\n";
  document += std::string(20, ' ') + "</binding>\n";
  document += std::string(16, ' ') + "</visual>\n";
  document += std::string(16, ' ') + "\n";
  document += std::string(16, ' ') + "\n";
  document += std::string(12, ' ') + "</toast>";
  return document;
}

}  // namespace corvanta::services
