/*
 * Builds a fontconfig configuration from an XML text composed in memory, then lets callers count
 * its fonts, list its families and make it current. The constructor writes the font directories,
 * the cache directories, the aliases and rendering rules, and a filter on families, in that order,
 * and has fontconfig scan the result. The cache setting is shared by the process and read at
 * construction, so it must be set before. A configuration that cannot be built or holds no font
 * ends in an exception, so a finished object has at least one font.
 */
#include "backend/text/PrivateFonts.h"

#include <fontconfig/fontconfig.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>

#include "backend/text/HtmlMarkup.h"
#include "languages/LanguageTable.h"

namespace backend {
namespace {

// Held in a function so the list is built at first use, even when that happens during static
// initialisation.
std::vector<std::string>& cacheDirSetting() {
  static std::vector<std::string> dirs;
  return dirs;
}

// Permission bits do not tell (root, read-only mounts), so a file is made and removed.
bool canWriteInto(const std::string& dir) {
  std::error_code ec;
  // The error is dropped because the check below decides: a directory that already exists passes,
  // one that could not be made fails.
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) return false;
  // mkstemp replaces the X's in place, so afterwards `probe` holds the real file name that unlink
  // needs.
  std::string probe = dir + "/.probe-XXXXXX";
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

std::vector<std::string_view> PrivateFonts::keptFamilies() {
  std::vector<std::string_view> out = {"Noto Sans", "Noto Serif", "Noto Sans Mono"};
  const auto keep = [&](std::string_view family) {
    if (std::find(out.begin(), out.end(), family) == out.end()) out.push_back(family);
  };
  for (const languages::LanguageRow& row : languages::shipped())
    for (size_t start = 0; start < row.fonts.size();) {
      // For "Aa, Bb" the first pass finds the comma at 2, keeps "Aa" and moves to 4. The second
      // finds none, so `end` becomes the size 6, "Bb" is kept, and `start` 8 ends the loop.
      const size_t end = std::min(row.fonts.find(", ", start), row.fonts.size());
      keep(row.fonts.substr(start, end - start));
      start = end + 2;
    }
  for (std::string_view family : {"Noto Sans Hebrew", "Noto Sans Armenian", "Noto Sans Georgian",
                                  "Noto Sans Bengali", "Noto Sans Tamil", "Noto Sans Symbols", "Noto Sans Symbols2",
                                  "Noto Sans Math"})
    keep(family);
  return out;
}

void PrivateFonts::setCacheDirs(std::vector<std::string> dirs) { cacheDirSetting() = std::move(dirs); }

int PrivateFonts::cachedDirCount() const {
  int n = 0;
  for (const auto& d : dirs_)
    if (FcCache* cache = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(d.c_str()), config_, nullptr)) {
      // A loaded cache holds a reference that must be given back; only its existence counts here.
      FcDirCacheUnload(cache);
      ++n;
    }
  return n;
}

std::vector<std::string> PrivateFonts::installedNotoDirs() {
  // fonts-noto-core and fonts-noto-ui-core install into truetype/noto, fonts-noto-cjk into
  // opentype/noto.
  std::vector<std::string> out;
  for (const char* dir : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto"})
    if (std::filesystem::is_directory(dir)) out.emplace_back(dir);
  return out;
}

PrivateFonts::PrivateFonts(const std::vector<std::string>& dirs) : dirs_(dirs) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
  // Paths are escaped because a character such as & would make the XML invalid.
  for (const auto& d : dirs) xml += "  <dir>" + escapeMarkup(d) + "</dir>\n";
  if (cacheDirSetting().empty())
    xml += "  <cachedir>/var/cache/fontconfig</cachedir>\n  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n";
  std::vector<std::string> caches = cacheDirSetting();
  // The search stops at the first writable directory, so directories after it are not created by
  // the probe.
  if (!caches.empty() && std::none_of(caches.begin(), caches.end(), canWriteInto)) {
    std::string scratch = (std::filesystem::temp_directory_path() / "sudsy-fonts-XXXXXX").string();
    // Added last, so valid caches in the configured directories are still found. When mkdtemp
    // fails, scratchCache_ stays empty and removeScratch() does nothing.
    if (::mkdtemp(scratch.data())) caches.push_back(scratchCache_ = scratch);
  }
  for (const auto& c : caches) xml += "  <cachedir>" + escapeMarkup(c) + "</cachedir>\n";
  xml +=
      // Generic names an art file may carry resolve to Noto Sans, not to whatever sorts first.
      "  <alias binding=\"same\"><family>sans-serif</family><prefer><family>Noto Sans</family></prefer></alias>\n"
      "  <alias binding=\"same\"><family>Sans</family><prefer><family>Noto Sans</family></prefer></alias>\n"
      "  <alias binding=\"same\"><family>serif</family><prefer><family>Noto Serif</family></prefer></alias>\n"
      // Unhinted outlines keep glyph advances proportional to the size, so text measured at
      // scale 1 lays out identically when drawn at any scale.
      "  <match target=\"font\">\n"
      "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
      "    <edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>\n"
      "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintnone</const></edit>\n"
      "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
      "    <edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit>\n"
      "  </match>\n";
  // Only the families the game shapes with, and fallbacks for what outside text may bring. Every
  // font face in the set is sorted against each new size pango draws: with all 300 Noto faces a
  // new size cost 5 ms, with these a tenth of that.
  xml += "  <selectfont>\n    <rejectfont><pattern></pattern></rejectfont>\n    <acceptfont>\n";
  // The empty reject pattern matches every font, and an accept pattern wins over a reject, so just
  // the listed families remain.
  for (std::string_view family : kFamilies)
    xml += "      <pattern><patelt name=\"family\"><string>" + escapeMarkup(family) + "</string></patelt></pattern>\n";
  xml += "    </acceptfont>\n  </selectfont>\n</fontconfig>\n";
  config_ = FcConfigCreate();
  if (!config_ || !FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config_)) {
    // A constructor that throws never reaches the destructor, so both failure paths release the
    // configuration and the scratch directory themselves.
    if (config_) FcConfigDestroy(config_);
    removeScratch();
    throw std::runtime_error("text: cannot build the font configuration");
  }
  // Zero also when the directories do hold fonts but none of a kept family.
  if (fontCount() == 0) {
    FcConfigDestroy(config_);
    removeScratch();
    std::string list;
    for (const auto& d : dirs) list += (list.empty() ? "" : ", ") + d;
    throw std::runtime_error("text: no fonts in " + (list.empty() ? std::string("(no font directory)") : list));
  }
}

void PrivateFonts::makeCurrentOnce() {
  static std::once_flag once;
  // The flag is shared by all instances: later calls, from whichever object, change nothing.
  std::call_once(once, [this] { FcConfigSetCurrent(config_); });
}

PrivateFonts::~PrivateFonts() {
  if (config_) FcConfigDestroy(config_);
  removeScratch();
}

void PrivateFonts::removeScratch() {
  std::error_code ec;
  // Removal errors go into `ec`, since this runs in the destructor, where an exception would end
  // the process.
  if (!scratchCache_.empty()) std::filesystem::remove_all(scratchCache_, ec);
}

int PrivateFonts::fontCount() const {
  // Either set may be null, which counts as no fonts.
  FcFontSet* set = FcConfigGetFonts(config_, FcSetSystem);
  int n = set ? set->nfont : 0;
  if (FcFontSet* app = FcConfigGetFonts(config_, FcSetApplication)) n += app->nfont;
  return n;
}

std::vector<std::string> PrivateFonts::families() const {
  // The set sorts the names and drops duplicates, as the faces of one family, such as regular and
  // bold, share a name.
  std::set<std::string> names;
  for (FcSetName which : {FcSetSystem, FcSetApplication}) {
    FcFontSet* set = FcConfigGetFonts(config_, which);
    if (!set) continue;
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      // Index 0 takes a font's first family name only. The string belongs to the pattern, so it is
      // copied and not freed.
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) names.insert(reinterpret_cast<char*>(family));
    }
  }
  return {names.begin(), names.end()};
}

}  // namespace backend
