#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "runtime/Trace.h"
#include "runtime/json/BoundedJson.h"
#include "runtime/storage/Storage.h"
#include "runtime/storage/StorageDetail.h"

namespace rt {
namespace {

// Whether the process whose id starts `rest` ("<pid>-<n>") is running, and is not this one (whose
// id may be an earlier run's, reused).
bool writerRuns(std::string_view rest) {
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (error != std::errc() || end == rest.data() || pid <= 0 || pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".json";
// File names are limited to 255 bytes on common file systems; stay well below.
constexpr size_t kMaxEncodedName = 200;
constexpr size_t kKeptOfLongName = 180;
constexpr char kHex[] = "0123456789ABCDEF";

bool keptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

uint64_t fnv1a(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

nlohmann::json load(std::string_view name, const fs::path& file) {
  std::error_code ec;
  const bool link = fs::is_symlink(fs::symlink_status(file, ec));
  if (!link && !fs::exists(file, ec) && !ec) return nlohmann::json::object();
  const std::string quoted = "storage: record \"" + std::string(name) + "\" ";
  bool tooLarge = false;
  // The game never makes links among its records: one may lead anywhere, so it is not followed,
  // and the rewrite below replaces the link, never what it points to.
  auto text = link ? std::nullopt : storage_detail::readFile(file, LocalRecords::kMaxRecordBytes, &tooLarge);
  std::string fault;
  if (link) {
    fault = "is a symbolic link";
  } else if (tooLarge) {
    fault = "is over " + std::to_string(LocalRecords::kMaxRecordBytes) + " bytes";
  } else if (!text) {
    // Not replaced: the file may be sound and only unreadable for now.
    trace(quoted + "is unreadable, reading it as empty");
    return nlohmann::json::object();
  } else {
    JsonRead read = parseBoundedJson(*text, {LocalRecords::kMaxRecordBytes, LocalRecords::kMaxRecordDepth});
    if (read.value && read.value->is_object()) return std::move(*read.value);
    fault = read.value ? "is not a JSON object" : read.error;
  }
  trace(quoted + fault + "; it is dropped and rewritten empty");
  writeFileAtomically(file, "{}");
  return nlohmann::json::object();
}

}  // namespace

LocalRecord::LocalRecord(fs::path file, nlohmann::json data, RecordSaver* saver)
    : file_(std::move(file)), data_(std::move(data)), saver_(saver) {}

std::optional<std::string> LocalRecord::getString(std::string_view key) const {
  if (!data_.is_object()) return std::nullopt;
  auto it = data_.find(key);
  if (it == data_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string LocalRecord::bytes() const {
  // Replacing bad UTF-8 keeps one stray byte in a value from making the whole record unwritable.
  return data_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool LocalRecord::flush() {
  // A save still waiting holds older data: it lands first, so that this write is the last.
  if (saver_ && saver_->pending() > 0) saver_->wait();
  std::string error;
  if (writeRecordFile(file_, bytes(), error)) return true;
  trace(error);
  return false;
}

void LocalRecord::save() {
  if (saver_)
    saver_->save(file_, bytes());
  else
    flush();
}

LocalRecords::LocalRecords(fs::path dir) : dir_(std::move(dir)) {
  // A temporary file is left from a crash, unless its writer (named in it) still runs: a second
  // game over the same folder must not take the first one's write away from under it.
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto marker = name.find(storage_detail::kTemporaryMarker);
    if (marker != std::string::npos && name.substr(0, marker).ends_with(kExtension) &&
        !writerRuns(std::string_view(name).substr(marker + storage_detail::kTemporaryMarker.size()))) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

std::string LocalRecords::fileNameFor(std::string_view name) {
  std::string encoded;
  encoded.reserve(name.size() + kExtension.size());
  for (unsigned char c : name) {
    if (keptAsIs(c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  if (encoded.size() > kMaxEncodedName) {
    // '~' never appears in a short name, so a shortened name cannot meet one.
    const uint64_t hash = fnv1a(name);
    encoded.resize(kKeptOfLongName);
    encoded += '~';
    for (int shift = 60; shift >= 0; shift -= 4) encoded += kHex[(hash >> shift) & 15];
  }
  encoded += kExtension;
  return encoded;
}

LocalRecord& LocalRecords::get(std::string_view name) {
  if (auto it = records_.find(name); it != records_.end()) return *it->second;
  fs::path file = dir_ / fileNameFor(name);
  auto data = load(name, file);
  auto record = std::make_unique<LocalRecord>(std::move(file), std::move(data), &saver_);
  return *records_.emplace(std::string(name), std::move(record)).first->second;
}

}  // namespace rt
