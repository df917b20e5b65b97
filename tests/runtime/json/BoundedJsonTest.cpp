/*
 * Checks that the JSON reader turns down text that is too long, too deeply nested or malformed,
 * with a message saying why, and returns a value for the rest. One table pairs each text and its
 * limits with the expected outcome; the two helpers build its deeply nested entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/json/BoundedJson.h"

namespace {

// A space as the closing character leaves all the brackets open, which makes a text both too deep
// and unfinished; the depth must be what is reported.
std::string nested(int depth, char open = '[', char close = ']', std::string_view inner = "") {
  return std::string(static_cast<size_t>(depth), open) + std::string(inner) + std::string(static_cast<size_t>(depth), close);
}

// Depth 2 gives {"a":{"a":1}}; the number inside adds no level.
std::string nestedObjects(int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i) out += "{\"a\":";
  out += "1";
  return out + std::string(static_cast<size_t>(depth), '}');
}

TEST(BoundedJson, RefusesWhatIsBeyondItsLimitsAndReadsWhatIsWithin) {
  const rt::JsonLimits small{/*maxBytes=*/64, /*maxDepth=*/4};
  // The small limits are tested right at the edge: two quotes and 62 letters make 64 bytes, one
  // letter more makes 65. Arrays and objects count together, so the mixed text reaches level 5.
  const struct {
    const char* name;
    std::string text;
    rt::JsonLimits limits;
    bool read;
    const char* error;  // a fragment of the message when refused
  } cases[] = {
      {"at the depth limit", nested(4), small, true, ""},
      {"one level beyond", nested(5), small, false, "nests deeper than 4 levels"},
      {"objects beyond", nestedObjects(5), small, false, "nests deeper than 4 levels"},
      {"mixed beyond", "[{\"a\":[{\"b\":[]}]}]", small, false, "deeper"},
      {"brackets inside text do not nest", "[\"[[[[[[[[[[{{{{{{\"]", small, true, ""},
      {"at the size limit", "\"" + std::string(62, 'x') + "\"", small, true, ""},
      {"one byte over the size limit", "\"" + std::string(63, 'x') + "\"", small, false, "65 bytes, over the limit of 64"},
      {"a record nested 100,000 deep", nested(100000), {}, false, "nests deeper than 64"},
      {"objects nested 100,000 deep", nestedObjects(100000), {size_t{8} << 20, 64}, false, "nests deeper"},
      {"deep but unterminated", nested(100000, '[', ' '), {}, false, "nests deeper"},
      {"not JSON", "{\"loc\":", {}, false, "is not valid JSON"},
      {"trailing garbage", "{} x", {}, false, "is not valid JSON"},
      {"empty", "", {}, false, "is not valid JSON"},
      {"a plain value", "42", {}, true, ""},
  };
  for (const auto& c : cases) {
    rt::JsonRead r = rt::parseBoundedJson(c.text, c.limits);
    EXPECT_EQ(r.value.has_value(), c.read) << c.name << ": " << r.error;
    if (c.read) {
      // A value that was read must come with an empty error.
      EXPECT_EQ(r.error, "") << c.name;
      // What was read can be written and read back: the writer recurses, within the limit.
      EXPECT_EQ(rt::parseBoundedJson(r.value->dump(), c.limits).value, r.value) << c.name;
    } else {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    }
  }
}

}  // namespace
