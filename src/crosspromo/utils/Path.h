#pragma once

#include <string>
#include <string_view>

namespace crosspromo {

// The two addresses of the cross-promotion service. Both are settings: the build gives them, and
// `--service URL` replaces them for one run (a test server, the demo service).
class Path {
 public:
  // Sets the service's base address ("https://host/dir/", the slash is added when missing) and
  // takes its origin as the uploads host. Plain HTTP is accepted only on the loopback. Returns
  // an error message, empty when the address was taken; a refused address changes nothing.
  static std::string setBase(std::string_view baseAddress);
  // The uploads host as the build names it, in its plain-HTTP form ("http://host/"); its files
  // are fetched over HTTPS unless the host is the loopback.
  static std::string setUploadsHost(std::string_view plainAddress);

  static const std::string& base();
  // The service entry: the base address followed by "index.php?r=".
  static std::string url();
  // The uploads address of a file: the uploads host, "images/uploads/", then the file name.
  static std::string icon(std::string_view fileName);

  // Whether the address names the loopback (127.0.0.0/8, ::1, localhost) over http or https.
  static bool isLoopback(std::string_view address);
  // Back to the build settings (tests).
  static void reset();
};

}  // namespace crosspromo
