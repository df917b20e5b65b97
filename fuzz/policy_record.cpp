// The privacy policy cache "privacy.ptx" as the game finds it at start-up (another copy of the
// game or a damaged disk may have left anything there): one length-prefixed UTF-8 record.
#include "FuzzSupport.h"
#include "dialogs/PolicyCache.h"
#include "dialogs/PolicyHtml.h"
#include "runtime/storage/Storage.h"

namespace {

const rt::FileStorage& storage() {
  static const std::filesystem::path dir = fuzz::scratchFolder() / "policy";
  static const rt::FileStorage files(dir / "app", dir / "docs", dir / "home");
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietTrace();
  const std::string_view in = fuzz::bytes(data, size);
  const auto text = dialogs::decodePolicyRecord(in);
  if (text) {
    rt::RecordWriter writer;
    writer.writeUTF(*text);
    fuzz::require(writer.bytes() == in, "a record that decodes is exactly its text written again");
    // The cached text is shown again at the next start.
    dialogs::policyToSimpleHtml(*text);
  }

  const dialogs::PolicyCache cache(storage());
  fuzz::require(storage().writeBytes(rt::StoragePlace::Application, dialogs::PolicyCache::relativePath(), in),
                "the scratch cache can be written");
  const auto read = cache.read();
  fuzz::require(read.has_value() == text.has_value() && (!read || *read == *text),
                "the cache reads what the record decodes to");
  if (text) {
    fuzz::require(cache.write(*text), "a text read from the cache can be cached again");
    fuzz::require(cache.read() == text, "the cache reads back what was written");
  }
  return 0;
}
