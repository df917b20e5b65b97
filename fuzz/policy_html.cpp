// The privacy policy page as downloaded (or as cached): reduced to the text field's simple HTML,
// which the field must show as markup (not fall back to plain text), which reads the same when
// converted again (the cached copy is converted at the next start), and which the cache can hold.
#include <pango/pango.h>

#include <cctype>

#include "FuzzSupport.h"
#include "backend/text/HtmlMarkup.h"
#include "backend/text/StyleSheet.h"
#include "dialogs/PolicyCache.h"
#include "dialogs/PolicyHtml.h"
#include "runtime/HtmlText.h"
#include "runtime/storage/Storage.h"

namespace {

// The style sheet the policy dialog gives its text field.
const backend::StyleSheet& dialogSheet() {
  static const backend::StyleSheet sheet("a { font-weight: bold; color: #0a6ebd; }");
  return sheet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const dialogs::PolicyHtml page = dialogs::policyToSimpleHtml(fuzz::bytes(data, size));
  if (!page.error.empty()) {
    fuzz::require(page.html.empty(), "a refused page gives no text");
    return 0;
  }
  const std::string& html = page.html;
  const dialogs::PolicyHtml again = dialogs::policyToSimpleHtml(html);
  if (again.error.empty() == false || again.html != html) {
    std::fprintf(stderr, "first:  %s\nsecond: %s\nerror: %s\n", html.c_str(), again.html.c_str(), again.error.c_str());
    fuzz::fail("converting the simple HTML again gives the same");
  }

  backend::PangoMarkup markup = backend::htmlToPangoMarkup(html, dialogSheet(), 14);
  char* plain = nullptr;
  GError* error = nullptr;
  if (!pango_parse_markup(markup.markup.c_str(), -1, 0, nullptr, &plain, nullptr, &error)) {
    std::fprintf(stderr, "html: %s\nmarkup: %s\nerror: %s\n", html.c_str(), markup.markup.c_str(),
                 error ? error->message : "?");
    fuzz::fail("the text field shows the policy as markup");
  }
  const std::string shown = plain;
  g_free(plain);
  for (const auto& link : markup.links) {
    fuzz::require(link.begin <= link.end && link.end <= shown.size(), "every link lies in the text shown");
    std::string scheme = link.href.substr(0, 8);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fuzz::require(scheme == "https://", "every link the policy keeps is https");
  }
  rt::htmlToPlainText(html);

  if (html.size() <= rt::RecordWriter::kMaxUTFBytes) {
    rt::RecordWriter writer;
    writer.writeUTF(html);
    auto cached = dialogs::decodePolicyRecord(writer.bytes());
    fuzz::require(cached && *cached == html, "the cache reads back the policy it was given");
  }
  return 0;
}
