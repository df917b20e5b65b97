// A stored record as the game finds it at start-up, then changed and written back (the writer
// is where a record nested too deep used to overflow the stack).
#include <fstream>

#include "FuzzSupport.h"
#include "runtime/storage/Storage.h"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = fuzz::scratchFolder() / "records";
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietTrace();
  std::filesystem::create_directories(folder());
  const auto file = folder() / rt::LocalRecords::fileNameFor("localization");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  nlohmann::json kept;
  {
    rt::LocalRecords records(folder());
    rt::LocalRecord& record = records.get("localization");
    fuzz::require(record.data().is_object(), "a record always reads as an object");
    record.getString("loc");
    record.set("loc", "DE");
    fuzz::require(record.flush(), "a record read can always be written back");
    kept = record.data();
  }
  rt::LocalRecords again(folder());
  fuzz::require(again.get("localization").data() == kept, "a flushed record reads back the same");
  return 0;
}
