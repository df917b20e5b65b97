// Length-prefixed UTF-8 records: read until the data runs out, then written back unchanged.
#include "FuzzSupport.h"
#include "runtime/storage/Storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::bytes(data, size);
  rt::RecordReader reader(in);
  rt::RecordWriter writer;
  while (auto record = reader.readUTF()) {
    fuzz::require(record->size() <= rt::RecordWriter::kMaxUTFBytes, "a record holds at most 65,535 bytes");
    writer.writeUTF(*record);
  }
  fuzz::require(writer.bytes() + std::string(in.substr(in.size() - reader.remaining())) == in,
                "what was read writes back to the same bytes");
  return 0;
}
