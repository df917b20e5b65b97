#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace app {

// The text of a --script file, read before the game starts. Nullopt, with `error` saying why,
// when it is not a readable regular file of at most `maxBytes` (a folder, a device that never
// ends, a file that cannot be read): an error in the command, not an empty script.
std::optional<std::string> readScriptFile(const std::string& path, std::string& error, size_t maxBytes = 1 << 20);

}  // namespace app
