#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rt {

// One named record of local key-value storage; survives restarts once flushed.
class LocalRecord {
 public:
  LocalRecord(std::filesystem::path file, nlohmann::json data);

  nlohmann::json& data() { return data_; }
  const nlohmann::json& data() const { return data_; }
  // Text value under `key`, or nullopt when absent or not text.
  std::optional<std::string> getString(std::string_view key) const;
  void set(std::string_view key, nlohmann::json value) { data_[std::string(key)] = std::move(value); }
  // Writes the record atomically (temporary file, sync, rename): a crash mid-write leaves the
  // previous record intact. Returns false (and traces) on failure.
  bool flush();
  void clear() { data_ = nlohmann::json::object(); }

 private:
  std::filesystem::path file_;
  nlohmann::json data_;
};

// The named records of the application, kept as files in one directory.
class LocalRecords {
 public:
  explicit LocalRecords(std::filesystem::path dir);
  // The record named `name`, loaded on first use; a missing or unreadable file reads as empty.
  LocalRecord& get(std::string_view name);

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::unique_ptr<LocalRecord>, std::less<>> records_;
};

// The three places where the game keeps files.
enum class StoragePlace { Application, Documents, Home };

// Files below the three storage roots. Paths are relative and may not leave their root.
class FileStorage {
 public:
  FileStorage(std::filesystem::path application, std::filesystem::path documents, std::filesystem::path home);

  const std::filesystem::path& root(StoragePlace place) const;
  // Throws std::invalid_argument for an absolute path or one that climbs out of the root.
  std::filesystem::path resolve(StoragePlace place, std::string_view relative) const;
  bool exists(StoragePlace place, std::string_view relative) const;
  bool writable(StoragePlace place) const;
  std::optional<std::string> readBytes(StoragePlace place, std::string_view relative) const;
  // Atomic like LocalRecord::flush; creates missing directories.
  bool writeBytes(StoragePlace place, std::string_view relative, std::string_view bytes) const;
  bool remove(StoragePlace place, std::string_view relative) const;

 private:
  std::filesystem::path roots_[3];
};

// Length-prefixed UTF-8 records: a 16-bit big-endian byte count, then the bytes.
class RecordWriter {
 public:
  // Throws std::length_error when the text is longer than 65,535 bytes: the record cannot hold it.
  void writeUTF(std::string_view text);
  void writeBytes(std::string_view bytes) { out_.append(bytes); }
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : in_(bytes) {}
  // Nullopt when the data ends before the prefix or the announced bytes.
  std::optional<std::string> readUTF();
  size_t remaining() const { return in_.size() - pos_; }

 private:
  std::string_view in_;
  size_t pos_ = 0;
};

// Data files shipped with the game (below the assets directory), read as bytes.
class EmbeddedData {
 public:
  explicit EmbeddedData(std::filesystem::path assetsDir) : dir_(std::move(assetsDir)) {}
  std::optional<std::string> read(std::string_view relative) const;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// Atomically replaces `file` with `bytes`. Shared by records and files.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace rt
