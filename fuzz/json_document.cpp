// JSON from outside within the default limits: what is read can be written and read back.
#include "FuzzSupport.h"
#include "runtime/json/BoundedJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rt::JsonLimits limits{/*maxBytes=*/size_t{1} << 16, /*maxDepth=*/16};
  rt::JsonRead read = rt::parseBoundedJson(fuzz::bytes(data, size), limits);
  fuzz::require(read.value.has_value() != !read.error.empty(), "either a value or a reason");
  if (!read.value) return 0;
  const std::string written = read.value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  rt::JsonRead again = rt::parseBoundedJson(written, {written.size(), limits.maxDepth});
  fuzz::require(again.value.has_value(), "what was read is read again once written");
  return 0;
}
