#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/storage/RecordSaver.h"

namespace rt {

// One named record of local key-value storage; survives restarts once flushed or saved.
class LocalRecord {
 public:
  LocalRecord(std::filesystem::path file, nlohmann::json data, RecordSaver* saver = nullptr);

  const std::filesystem::path& file() const { return file_; }
  nlohmann::json& data() { return data_; }
  const nlohmann::json& data() const { return data_; }
  // Text value under `key`, or nullopt when absent or not text.
  std::optional<std::string> getString(std::string_view key) const;
  void set(std::string_view key, nlohmann::json value) { data_[std::string(key)] = std::move(value); }
  // Writes the record atomically (temporary file, sync, rename): a crash mid-write leaves the
  // previous record intact. Creates the records directory when missing. Text that is not valid
  // UTF-8 is stored with U+FFFD in place of the bad bytes. Returns false (and traces) on failure.
  // Saves asked for before it are written first.
  bool flush();
  // The same write as flush, made by the records' saver off the main thread (at once, on the
  // caller, for a record that has none); a failure is traced all the same.
  void save();
  void clear() { data_ = nlohmann::json::object(); }

 private:
  std::string bytes() const;

  std::filesystem::path file_;
  nlohmann::json data_;
  RecordSaver* saver_ = nullptr;
};

// The named records of the application, kept as files in one directory, one JSON object each.
class LocalRecords {
 public:
  // A record holds a few settings; anything beyond these is damage and is dropped.
  static constexpr size_t kMaxRecordBytes = size_t{1} << 20;
  static constexpr int kMaxRecordDepth = 32;

  // Removes temporary files left in `dir` by writes that a crash interrupted.
  explicit LocalRecords(std::filesystem::path dir);
  // The record named `name`, loaded on first use; a missing or unreadable file reads as empty.
  // A file that exists but is not a JSON object within the limits above, or a symbolic link in
  // the record's place (never followed), is traced, naming the record, and replaced by an empty
  // record, so that one bad record cannot stop every start.
  LocalRecord& get(std::string_view name);
  const std::filesystem::path& dir() const { return dir_; }
  // Makes the records' saves; its destructor, first of this object's, finishes every one.
  RecordSaver& saver() { return saver_; }

  // The file name of a record: [A-Za-z0-9_-] kept, every other byte as %XX, so no name can
  // leave the directory or meet another's file; very long names are shortened with a hash.
  static std::string fileNameFor(std::string_view name);

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::unique_ptr<LocalRecord>, std::less<>> records_;
  RecordSaver saver_;
};

// The three places where the game keeps files.
enum class StoragePlace { Application, Documents, Home };

// Files below the three storage roots. Paths are relative and may not leave their root; every
// operation taking a path throws std::invalid_argument for a path that resolve() rejects.
class FileStorage {
 public:
  FileStorage(std::filesystem::path application, std::filesystem::path documents, std::filesystem::path home);

  const std::filesystem::path& root(StoragePlace place) const;
  // Throws std::invalid_argument for an absolute path, a path with a ".." segment or a NUL byte,
  // a path naming the root itself, or one that leads out of the root through a symbolic link.
  std::filesystem::path resolve(StoragePlace place, std::string_view relative) const;
  bool exists(StoragePlace place, std::string_view relative) const;
  // Whether a file can be created below the root now (probed with a file that is removed again;
  // a missing root counts as writable when it could be created).
  bool writable(StoragePlace place) const;
  // Shared files are written by other apps: none is read whole beyond this.
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;

  // Nullopt for a missing file, a directory, a read error, or a file over `maxBytes` (traced).
  std::optional<std::string> readBytes(StoragePlace place, std::string_view relative,
                                       size_t maxBytes = kMaxFileBytes) const;
  // Atomic like LocalRecord::flush; creates missing directories. False (and traced) on failure.
  bool writeBytes(StoragePlace place, std::string_view relative, std::string_view bytes) const;
  // Removes a file (or an empty folder); false when there was nothing to remove or it failed.
  bool remove(StoragePlace place, std::string_view relative) const;

 private:
  std::filesystem::path roots_[3];
};

// Length-prefixed UTF-8 records: a 16-bit big-endian byte count, then the bytes.
class RecordWriter {
 public:
  static constexpr size_t kMaxUTFBytes = 0xFFFF;

  // Throws std::length_error when the text is longer than 65,535 bytes: the record cannot hold it,
  // and nothing is written.
  void writeUTF(std::string_view text);
  void writeBytes(std::string_view bytes) { out_.append(bytes); }
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

class RecordReader {
 public:
  // Keeps a copy, so a reader made from a temporary (say, the result of readBytes) stays valid.
  explicit RecordReader(std::string_view bytes) : in_(bytes) {}
  // Nullopt when the data ends before the prefix or the announced bytes; nothing is consumed then.
  std::optional<std::string> readUTF();
  size_t remaining() const { return in_.size() - pos_; }

 private:
  std::string in_;
  size_t pos_ = 0;
};

// Data files shipped with the game (below the assets directory), read as bytes.
class EmbeddedData {
 public:
  explicit EmbeddedData(std::filesystem::path assetsDir) : dir_(std::move(assetsDir)) {}
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;

  // Nullopt for a missing or unreadable file, or one over `maxBytes` (traced); throws
  // std::invalid_argument for a path that FileStorage::resolve would reject.
  std::optional<std::string> read(std::string_view relative, size_t maxBytes = kMaxFileBytes) const;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// The whole content of a regular file of at most `maxBytes`; nullopt when missing, not a regular
// file (a FIFO or a device never blocks the read), unreadable, or longer (traced, and `tooLarge`
// set when given).
std::optional<std::string> readRegularFile(const std::filesystem::path& file, size_t maxBytes,
                                           bool* tooLarge = nullptr);

// Atomically replaces `file` with `bytes`: writes "<name>.tmp-<pid>-<n>" beside it, syncs it,
// renames it over `file`, syncs the directory. Keeps the permissions of a replaced regular file
// (a link in `file`'s place is replaced itself, and its target left alone). The
// directory must exist. Returns false (and traces) on failure, removing the temporary file.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);
// The same without tracing: on failure the line that would be traced is in `reason`. Safe on any
// thread (but for the probe below).
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& reason);

// Test seam: called with the temporary file once it holds the first half of the bytes. A probe
// that ends the process there leaves exactly what a crash mid-write leaves. Called on the writing
// thread (the record saver's, for saves); set it while no write is under way;
// pass nullptr to remove it.
using AtomicWriteProbe = std::function<void(const std::filesystem::path& temporary)>;
void setAtomicWriteProbe(AtomicWriteProbe probe);

}  // namespace rt
