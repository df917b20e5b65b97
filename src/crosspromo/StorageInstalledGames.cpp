/*
 * Keeps one list of game keys in up to four places: three files and a local record. The
 * constructor probes the documents place, then `load` merges each copy through `merge`, and `save`
 * writes the list back when the own key was not in it. `_externalWrite` holds the probe's result
 * and decides whether `read` and `save` touch the two places outside the application's own. A
 * place that fails to read or write counts as empty or is passed over, so the others still work.
 */
#include "crosspromo/StorageInstalledGames.h"

#include <algorithm>
#include <cctype>

#include "runtime/Trace.h"

namespace crosspromo {
namespace {

const std::string kListFile =
    std::string(StorageInstalledGames::DIRECTORY) + "/" + std::string(StorageInstalledGames::FILE_NAME);
const std::string kProbeFile =
    std::string(StorageInstalledGames::DIRECTORY) + "/" + std::string(StorageInstalledGames::PROBE_FILE);

rt::StoragePlace placeOf(int place) {
  switch (place) {
    case StorageInstalledGames::DIR_DOC: return rt::StoragePlace::Documents;
    case StorageInstalledGames::DIR_USER: return rt::StoragePlace::Home;
    default: return rt::StoragePlace::Application;
  }
}

bool lettersAndDigits(std::string_view s) {
  // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

StorageInstalledGames::StorageInstalledGames(rt::FileStorage& files, rt::LocalRecords& records, std::string gameKey)
    : files_(files), records_(records) {
  try {
    _externalWrite = files_.writeBytes(rt::StoragePlace::Documents, kProbeFile, "");
  } catch (const std::exception& e) {
    rt::trace(std::string("[lumivex] shared documents not usable: ") + e.what());
    _externalWrite = false;
  }
  // Must come before the key is added, since `load` clears the list first.
  load();
  if (std::find(_istalledGames.begin(), _istalledGames.end(), gameKey) == _istalledGames.end()) {
    _istalledGames.push_back(std::move(gameKey));
    save();
  }
}

std::string StorageInstalledGames::istalledGames() const {
  std::string out;
  for (const auto& key : _istalledGames) {
    if (!out.empty()) out += ',';
    out += key;
  }
  return out;
}

std::string StorageInstalledGames::readListFile(std::string_view bytes) {
  rt::RecordReader reader(bytes);
  // Bytes that do not parse give an empty text, which `merge` ignores.
  return reader.readUTF().value_or(std::string());
}

std::string StorageInstalledGames::read(int place) const {
  if (place != DIR_APP && !_externalWrite) return {};
  try {
    auto bytes = files_.readBytes(placeOf(place), kListFile);
    return bytes ? readListFile(*bytes) : std::string();
  } catch (const std::exception& e) {
    rt::trace(std::string("[lumivex] installed list not readable: ") + e.what());
    return {};
  }
}

void StorageInstalledGames::merge(std::string_view text) {
  if (text.empty()) return;
  std::vector<std::string_view> items;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    // The views point into `text`; `emplace_back` below copies what is kept, so `load` can pass
    // temporaries. "abc,def," splits into "abc", "def" and an empty item that the length check
    // drops, and the list grows by "def", then "abc".
    items.push_back(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const std::string_view item = *it;
    if (item.size() < kMinKeyBytes) continue;
    // Anything but letters and digits could change what a request address means.
    if (item.size() > kMaxKeyBytes || !lettersAndDigits(item)) {
      rt::trace("[lumivex] installed list: skipping an item that is not a game key");
      continue;
    }
    // Checked before the limit, so a duplicate in a full list does not end the merge.
    if (std::find(_istalledGames.begin(), _istalledGames.end(), item) != _istalledGames.end()) continue;
    if (_istalledGames.size() >= kMaxKeys) {
      rt::trace("[lumivex] installed list: more than " + std::to_string(kMaxKeys) + " keys, the rest is skipped");
      return;
    }
    _istalledGames.emplace_back(item);
  }
}

void StorageInstalledGames::load() {
  _istalledGames.clear();
  // The order counts once kMaxKeys is reached: keys from earlier copies stay and new ones from
  // later copies are left out.
  merge(read(DIR_APP));
  merge(read(DIR_DOC));
  merge(read(DIR_USER));
  merge(records_.get(DIRECTORY).getString("list").value_or(std::string()));
}

void StorageInstalledGames::save() {
  const std::string text = istalledGames();
  rt::RecordWriter writer;
  writer.writeUTF(text);
  // A place that fails is traced by the storage and does not keep the others from being written.
  for (int place : {DIR_APP, DIR_DOC, DIR_USER}) {
    if (place != DIR_APP && !_externalWrite) continue;
    try {
      files_.writeBytes(placeOf(place), kListFile, writer.bytes());
    } catch (const std::exception& e) {
      rt::trace(std::string("[lumivex] installed list not written: ") + e.what());
    }
  }
  rt::LocalRecord& record = records_.get(DIRECTORY);
  // The record holds the plain joined text, without the length prefix of the files, so `load`
  // merges it without `readListFile`.
  record.set("list", text);
  record.flush();
}

}  // namespace crosspromo
