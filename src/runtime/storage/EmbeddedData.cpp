/*
 * Resolves the path below the assets directory, then reads it within the caller's byte limit.
 */
#include "runtime/storage/Storage.h"
#include "runtime/storage/StorageDetail.h"

namespace rt {

std::optional<std::string> EmbeddedData::read(std::string_view relative, size_t maxBytes) const {
  return storage_detail::readFile(storage_detail::resolveBelow(dir_, relative, /*trustLinks=*/true), maxBytes);
}

}  // namespace rt
