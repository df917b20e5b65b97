#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "backend/video/CachedTexture.h"
#include "backend/video/TextRasterizer.h"
#include "runtime/TextField.h"

namespace backend {

// A text's texture and what drawing it found.
struct TextTexture {
  CachedTexture texture;
  size_t bytes = 0;
  MissingGlyphs missing;
};

// Text textures shared by what they show: every field with the same text, format, box,
// language and scale bucket draws one texture, so a recycled list row whose title comes back
// finds it still there, and a thousand fields showing "Play" make one. Each field remembers the
// texture it drew last, so an unchanged field costs one lookup a frame. The textures together
// stay within a budget of bytes: past it the least recently drawn go first (never one drawn
// in the frame under way, so a frame always has what it shows).
class TextTextureStore {
 public:
  using Release = std::function<void(CachedTexture&)>;
  struct Found {
    const TextTexture* texture = nullptr;  // null: nothing shows this content yet
    bool byContent = false;  // found by what it shows: the field drew something else last time
  };

  TextTextureStore(size_t budgetBytes, Release release);
  ~TextTextureStore();
  TextTextureStore(const TextTextureStore&) = delete;
  TextTextureStore& operator=(const TextTextureStore&) = delete;

  // The texture of what `field` shows at `bucket` in `lang` (its language resolved), marked
  // drawn in `frame`.
  Found find(const rt::TextField& field, int bucket, const std::string& lang, uint64_t frame);
  // Keeps `made` as the look of what `field` shows (after find() found nothing).
  const TextTexture& add(const rt::TextField& field, int bucket, const std::string& lang, TextTexture made,
                         uint64_t frame);
  // Releases the least recently drawn textures until the rest fit the budget.
  void trim(uint64_t frame);
  // Releases the textures not drawn since `oldestKept`, and forgets fields that are gone.
  void evictBefore(uint64_t oldestKept);
  void clear();

  size_t size() const { return byContent_.size(); }
  size_t bytes() const { return bytes_; }
  size_t budget() const { return budget_; }
  uint64_t evictions() const { return evictions_; }

 private:
  struct Entry {
    TextTexture look;
    std::string key;
    bool kept = true;  // false once released: fields that remember it look it up again
  };
  struct Memo {
    std::weak_ptr<const rt::DisplayObject> owner;
    uint64_t version = 0;
    int bucket = 0;
    std::string lang;
    std::shared_ptr<Entry> entry;
  };

  void remember(const rt::TextField& field, int bucket, const std::string& lang, std::shared_ptr<Entry> entry);
  void drop(std::shared_ptr<Entry>& entry);

  size_t budget_;
  Release release_;
  std::unordered_map<std::string, std::shared_ptr<Entry>> byContent_;
  std::unordered_map<const rt::TextField*, Memo> fields_;
  size_t bytes_ = 0;
  uint64_t evictions_ = 0;
};

// Everything that changes how `field` is drawn at `bucket` in `lang`, as one string.
std::string textLookKey(const rt::TextField& field, int bucket, const std::string& lang);

}  // namespace backend
