// The HTML and style sheet a text field may show (the privacy policy is downloaded into one):
// the first line is the style sheet, the rest the HTML. Pango must accept every markup made.
#include <pango/pango.h>

#include "FuzzSupport.h"
#include "backend/text/HtmlMarkup.h"
#include "backend/text/StyleSheet.h"
#include "runtime/HtmlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::bytes(data, size);
  const size_t lf = in.find('\n');
  const std::string_view css = lf == std::string_view::npos ? std::string_view{} : in.substr(0, lf);
  const std::string_view html = lf == std::string_view::npos ? in : in.substr(lf + 1);
  backend::StyleSheet sheet(css);
  rt::htmlToPlainText(html);
  backend::PangoMarkup markup = backend::htmlToPangoMarkup(html, sheet, 14);
  GError* error = nullptr;
  const bool parsed = pango_parse_markup(markup.markup.data(), static_cast<int>(markup.markup.size()), 0, nullptr,
                                         nullptr, nullptr, &error);
  if (!parsed) {
    std::fprintf(stderr, "markup: %s\nerror: %s\n", markup.markup.c_str(), error ? error->message : "?");
    fuzz::fail("the markup made from any HTML is well-formed");
  }
  return 0;
}
