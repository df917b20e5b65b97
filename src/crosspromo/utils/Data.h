#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/storage/Storage.h"

namespace crosspromo {

// The library's private key-value record "LumiVex_data"; it holds the device identifier ("UDID").
class Data {
 public:
  static constexpr std::string_view RECORD = "LumiVex_data";

  explicit Data(rt::LocalRecords& records) : records_(records) {}

  // Stores the value and writes the record out; a failed write is ignored (and traced by the
  // record).
  void save(std::string_view key, nlohmann::json value);
  // Nothing when the key is absent.
  std::optional<nlohmann::json> load(std::string_view key) const;
  void clear();

 private:
  rt::LocalRecords& records_;
};

}  // namespace crosspromo
