#pragma once

#include <string>
#include <string_view>

namespace localization::core {

// The BCP 47 tag the text engine lays out with for a language, from its flag label: the region
// variants carry their region ("es_ar" → "es-AR"), every other label is its language ("de").
std::string contentTag(std::string_view iconLabel);

// The language and region a device reports, as "ll-RR" ("es_AR.UTF-8", "es-Latn-AR" → "es-AR"),
// or "" when it names no region. Script, encoding and modifier parts are dropped.
std::string deviceRegionTag(std::string_view deviceCode);

}  // namespace localization::core
