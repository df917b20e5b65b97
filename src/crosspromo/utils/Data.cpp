/*
 * Reads and writes single values in one named local record, which each call looks up anew and each
 * change flushes at once.
 */
#include "crosspromo/utils/Data.h"

namespace crosspromo {

void Data::save(std::string_view key, nlohmann::json value) {
  rt::LocalRecord& record = records_.get(RECORD);
  record.set(key, std::move(value));
  record.flush();
}

std::optional<nlohmann::json> Data::load(std::string_view key) const {
  const nlohmann::json& data = records_.get(RECORD).data();
  // Data that is not a JSON object answers as if the key were absent.
  if (!data.is_object()) return std::nullopt;
  auto it = data.find(std::string(key));
  if (it == data.end()) return std::nullopt;
  return *it;
}

void Data::clear() {
  rt::LocalRecord& record = records_.get(RECORD);
  record.clear();
  record.flush();
}

}  // namespace crosspromo
