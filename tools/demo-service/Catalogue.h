#pragma once

#include <array>
#include <string>
#include <string_view>

namespace demo {

// One invented game of the studio, as the demo service promotes it.
struct Game {
  int id;
  std::string_view key;  // its game key (32 hexadecimal digits)
  std::string_view name;
  std::string_view package;  // store id: market://details?id=PACKAGE
  bool featured;
  // Icon colours (RGB) and motif, drawn by icons.cpp.
  unsigned background, accent;
  int motif;
};

inline constexpr int kMoreAppsCampaign = 21;
inline constexpr int kBannerCampaignA = 31;  // games 1-4, in the auth answer
inline constexpr int kBannerCampaignB = 32;  // games 5-8
inline constexpr std::string_view kIconStamp = "20261201";

inline constexpr std::array<Game, 8> kGames = {{
    {101, "3a9f0c6e1b2d4f8a7c5e9b0d2f4a6c81", "Bubble Barber", "app.sudsy.bubblebarber", true, 0x4FC3F7, 0xFFFFFF, 0},
    {102, "8e2b7d1f4c6a9e3b5d0f2a7c9e1b4d62", "Puddle Jump", "app.sudsy.puddlejump", false, 0x81C784, 0xFFEB3B, 1},
    {103, "c41d9a7e2f5b8c0e3a6d1f9b4e7c2a53", "Tidy Tails", "app.sudsy.tidytails", false, 0xFFB74D, 0x6D4C41, 2},
    {104, "5f7a2c9e0b3d6f1a8c4e7b2d9f0a3c64", "Muddy Tractor", "app.sudsy.muddytractor", true, 0xA1887F, 0xE53935, 3},
    {105, "e09b4d2f7a1c5e8b3d6f0a9c2e4b7d15", "Sparkle Dentist", "app.sudsy.sparkledentist", false, 0xF06292, 0xFFFFFF,
     4},
    {106, "2d6f9b1e4a7c0e3b8d5f2a9c6e1b4d76", "Comet Kitchen", "app.sudsy.cometkitchen", false, 0x7986CB, 0xFFD54F, 5},
    {107, "9c3e6a0d2f5b8e1a4c7d0f3b6e9a2c87", "Snowy Sweep", "app.sudsy.snowysweep", false, 0x90CAF9, 0xFFFFFF, 6},
    {108, "6b1d4f7a9c2e5b8d0f3a6c9e2b5d8f98", "Pebble Painter", "app.sudsy.pebblepainter", false, 0xBA68C8, 0x4DD0E1,
     7},
}};

inline std::string iconFile(const Game& g) { return "game-" + std::to_string(g.id) + ".png"; }
inline constexpr std::string_view kBackgroundH = "banner-bg-h.png";
inline constexpr std::string_view kBackgroundV = "banner-bg-v.png";

}  // namespace demo
