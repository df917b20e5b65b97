// The more-games cache in the shared documents, which other apps write: the list of row keys
// "list_KEY.jsn" and a game's "info.jsn", each read as found and in its length-prefixed form.
// The input is a key on the first line, then the list file, "\n--\n", and the info file.
// Keys become folder names: only digits "_" digits may, and never a path out of the cache folder
// (the campaign folder "7" is a link out of it).
#include <algorithm>
#include <fstream>

#include "FuzzSupport.h"
#include "crosspromo/GameInfoChecks.h"
#include "crosspromo/MoreGamesCache.h"

namespace {

namespace fs = std::filesystem;
using crosspromo::MoreGamesCache;

constexpr std::string_view kOwnKey = "3_4";
constexpr std::string_view kLinkedCampaign = "7";

struct Scratch {
  fs::path dir = fuzz::scratchFolder() / "moregames";
  rt::FileStorage files{dir / "app", dir / "docs", dir / "home"};
  fs::path cacheFolder = dir / "docs" / MoreGamesCache::DIRECTORY;
  fs::path outside = dir / "outside";

  Scratch() {
    fs::create_directories(cacheFolder);
    fs::create_directories(outside / "7");
    std::ofstream(outside / "7" / "info.jsn") << "outside";
    std::error_code ec;
    fs::create_directory_symlink(outside, cacheFolder / kLinkedCampaign, ec);
  }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// Digits "_" digits, each part 1 to 9 digits: written apart from isGameKey on purpose.
bool looksLikeKey(std::string_view key) {
  size_t sep = key.find('_');
  if (sep == std::string_view::npos || sep == 0 || sep > 9 || key.size() - sep - 1 == 0 || key.size() - sep - 1 > 9)
    return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (i != sep && (key[i] < '0' || key[i] > '9')) return false;
  return true;
}

std::string lengthPrefixed(std::string_view text) {
  rt::RecordWriter w;
  if (text.size() <= rt::RecordWriter::kMaxUTFBytes) w.writeUTF(text);
  return w.bytes();
}

void write(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  fuzz::require(out.good(), "the scratch file can be written");
}

void checkKey(const MoreGamesCache& cache, const std::string& key) {
  fuzz::require(crosspromo::isGameKey(key) == looksLikeKey(key), "a game key is digits \"_\" digits, and only that");
  const auto icon = cache.iconFile(key);
  if (!icon) return;
  fuzz::require(looksLikeKey(key), "only a game key names a cache file");
  const size_t sep = key.find('_');
  fuzz::require(icon->root / icon->relative == scratch().cacheFolder / key.substr(0, sep) / key.substr(sep + 1) / "ico.ibm",
                "a key's icon is CAMPAIGN/GAME/ico.ibm in the cache folder");
  std::string why;
  if (key.substr(0, sep) == kLinkedCampaign)
    fuzz::require(!rt::readBeneath(*icon, 1 << 20, why), "no cache file is read behind a link");
}

void checkInfo(const MoreGamesCache& cache, const std::string& key, std::string_view bytes) {
  const size_t sep = key.find('_');
  const bool linked = key.substr(0, sep) == kLinkedCampaign;
  if (!linked) write(scratch().cacheFolder / key.substr(0, sep) / key.substr(sep + 1) / "info.jsn", bytes);
  const auto info = cache.readInfo(key);
  if (!info) return;
  fuzz::require(!linked, "nothing is read through a link");
  fuzz::require(info->key() == key, "a cached record describes the game of its folder");
  fuzz::require(info->title.size() <= crosspromo::kMaxTitleBytes && info->icon_url.size() <= crosspromo::kMaxUrlBytes &&
                    info->market_url.size() <= crosspromo::kMaxUrlBytes,
                "a cached record's texts stay within their limits");
  fuzz::require(!info->icon_bmp, "no picture comes with a record");
  // Written as the picture codec's worker writes it, beside the icon.
  const auto file = cache.infoFile(*info);
  const auto icon = cache.iconFile(key);
  std::string why;
  fuzz::require(file && file->file.root / file->file.relative == (icon->root / icon->relative).parent_path() / "info.jsn" &&
                    rt::writeBeneath(file->file, file->bytes, why),
                "a record read can be written back to its folder");
  const auto again = cache.readInfo(key);
  fuzz::require(again && again->toJson() == info->toJson(), "a record written reads back the same");
}

// Each input's game folder goes again, or the scratch folder would fill up over a long run.
void removeGameFolder(const std::string& key) {
  const std::string campaign = key.substr(0, key.find('_'));
  if (campaign == kLinkedCampaign) return;
  std::error_code ec;
  fs::remove_all(scratch().cacheFolder / campaign, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietTrace();
  const std::string_view in = fuzz::bytes(data, size);
  const size_t lf = in.find('\n');
  const std::string key(in.substr(0, lf));
  const std::string_view rest = lf == std::string_view::npos ? std::string_view{} : in.substr(lf + 1);
  const size_t cut = rest.find("\n--\n");
  const std::string_view list = rest.substr(0, cut);
  const std::string_view info = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 4);

  Scratch& s = scratch();
  const MoreGamesCache cache(s.files, std::string(kOwnKey));
  fuzz::require(cache.externalWrite(), "the scratch documents are writable");
  checkKey(cache, key);

  const fs::path listFile = s.cacheFolder / ("list_" + std::string(kOwnKey) + ".jsn");
  for (const std::string& form : {std::string(list), lengthPrefixed(list)}) {
    write(listFile, form);
    const std::vector<std::string> keys = cache.readList();
    fuzz::require(keys.size() <= MoreGamesCache::kMaxListKeys, "the list stays within its limit");
    for (const auto& k : keys) {
      fuzz::require(looksLikeKey(k), "every listed key is a game key");
      checkKey(cache, k);
    }
    fuzz::require(cache.writeList(keys), "a list read can be written back");
    fuzz::require(cache.readList() == keys, "a list written reads back the same");
  }

  const std::string infoKey = looksLikeKey(key) ? key : "12_34";
  for (const std::string& form : {std::string(info), lengthPrefixed(info)}) checkInfo(cache, infoKey, form);
  removeGameFolder(infoKey);
  std::ifstream kept(s.outside / "7" / "info.jsn");
  std::string outside;
  std::getline(kept, outside);
  fuzz::require(outside == "outside", "nothing outside the cache folder is written");
  return 0;
}
