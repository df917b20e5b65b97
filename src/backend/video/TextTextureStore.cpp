/*
 * Keeps text textures under a key made of everything that affects their look, with a second map
 * from each field to the entry it used last. A lookup tries the field's memo first and builds the
 * key only if the memo no longer holds. Entries are shared between both maps, so dropping one
 * clears its kept flag, and a memo still pointing at it is then passed over. Textures are
 * destroyed through the callback given at construction.
 */
#include "backend/video/TextTextureStore.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace backend {

std::string textLookKey(const rt::TextField& field, int bucket, const std::string& lang) {
  std::string key;
  auto text = [&](std::string_view s) {
    // The length goes before the bytes so that neighbouring strings can't run together: "ab" then
    // "c" would otherwise give the same key as "a" then "bc".
    const uint64_t n = s.size();
    key.append(reinterpret_cast<const char*>(&n), sizeof n);
    key.append(s);
  };
  auto value = [&](auto v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  const rt::TextFormat& f = field.defaultTextFormat();
  key.reserve(field.layoutSource().size() + field.styleSheet().size() + f.font.size() + lang.size() + 96);
  text(field.layoutSource());
  value(field.isHtml());
  text(field.styleSheet());
  text(f.font);
  value(f.size);
  value(f.bold);
  value(f.color);
  value(static_cast<int>(f.align));
  value(f.leading);
  value(field.width());
  value(field.height());
  value(field.wordWrap());
  value(field.multiline());
  text(lang);
  value(bucket);
  return key;
}

TextTextureStore::TextTextureStore(size_t budgetBytes, Release release)
    : budget_(budgetBytes), release_(std::move(release)) {}

TextTextureStore::~TextTextureStore() { clear(); }

TextTextureStore::Found TextTextureStore::find(const rt::TextField& field, int bucket, const std::string& lang,
                                               uint64_t frame) {
  if (auto it = fields_.find(&field); it != fields_.end()) {
    Memo& m = it->second;
    // A field at the address of a destroyed one is another field, whatever its version says.
    if (m.entry->kept && m.version == field.contentVersion() && m.bucket == bucket && m.lang == lang &&
        m.owner.lock().get() == &field) {
      m.entry->look.texture.lastUsed = frame;
      return {&m.entry->look, false};
    }
  }
  auto it = byContent_.find(textLookKey(field, bucket, lang));
  if (it == byContent_.end()) return {};
  it->second->look.texture.lastUsed = frame;
  // Refreshes the memo, so the next lookup of an unchanged field takes the short path above.
  remember(field, bucket, lang, it->second);
  return {&it->second->look, true};
}

const TextTexture& TextTextureStore::add(const rt::TextField& field, int bucket, const std::string& lang,
                                         TextTexture made, uint64_t frame) {
  std::string key = textLookKey(field, bucket, lang);
  if (auto old = byContent_.find(key); old != byContent_.end()) {
    // A second owner is needed here, because drop() erases the map's pointer while still working
    // with the entry.
    std::shared_ptr<Entry> replaced = old->second;
    drop(replaced);
  }
  made.texture.lastUsed = frame;
  auto entry = std::make_shared<Entry>(Entry{std::move(made), key});
  bytes_ += entry->look.bytes;
  byContent_.emplace(std::move(key), entry);
  remember(field, bucket, lang, entry);
  // The reference points into the shared entry, not into a map slot, so later insertions that
  // rehash the maps don't move it.
  return entry->look;
}

void TextTextureStore::remember(const rt::TextField& field, int bucket, const std::string& lang,
                                std::shared_ptr<Entry> entry) {
  Memo& m = fields_[&field];
  m.owner = field.weak_from_this();
  m.version = field.contentVersion();
  m.bucket = bucket;
  m.lang = lang;
  m.entry = std::move(entry);
}

void TextTextureStore::drop(std::shared_ptr<Entry>& entry) {
  // Does all the bookkeeping for one texture: it is released, its bytes leave the total and the
  // entry leaves the content map. Memos may keep the entry itself alive, but not its texture.
  release_(entry->look.texture);
  bytes_ -= entry->look.bytes;
  entry->kept = false;
  ++evictions_;
  byContent_.erase(entry->key);
}

void TextTextureStore::trim(uint64_t frame) {
  if (bytes_ <= budget_) return;
  // Candidates are copied out first, since drop() erases from the map being walked. Entries drawn
  // in this frame are left out, so the total can stay above the budget when one frame needs more
  // than that.
  std::vector<std::shared_ptr<Entry>> older;
  for (const auto& [key, e] : byContent_)
    if (e->look.texture.lastUsed < frame) older.push_back(e);
  std::sort(older.begin(), older.end(),
            [](const auto& a, const auto& b) { return a->look.texture.lastUsed < b->look.texture.lastUsed; });
  for (auto& e : older) {
    if (bytes_ <= budget_) break;
    drop(e);
  }
}

void TextTextureStore::evictBefore(uint64_t oldestKept) {
  std::vector<std::shared_ptr<Entry>> stale;
  for (const auto& [key, e] : byContent_)
    if (e->look.texture.lastUsed < oldestKept) stale.push_back(e);
  for (auto& e : stale) drop(e);
  // Memos of dropped entries go too; otherwise a field that is no longer drawn would keep the
  // entry's key and record in memory.
  std::erase_if(fields_, [](const auto& f) { return f.second.owner.expired() || !f.second.entry->kept; });
}

void TextTextureStore::clear() {
  for (auto& [key, e] : byContent_) {
    release_(e->look.texture);
    e->kept = false;
  }
  byContent_.clear();
  fields_.clear();
  // The eviction count is left as it is: emptying the store is not counted as eviction.
  bytes_ = 0;
}

}  // namespace backend
