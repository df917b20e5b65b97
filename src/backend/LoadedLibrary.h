#pragma once

#include <dlfcn.h>

#include <string>
#include <utility>

namespace backend {

// A shared library opened by its soname (the major version the program was built against) at
// its first use instead of with the program, and never closed: code of it may run on other
// threads until the process ends. Its functions are looked up by name; the first thing that went
// wrong is kept as the error, naming the library.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* soname) : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
      const char* why = dlerror();
      error_ = "cannot load " + soname_ + (why ? ": " + std::string(why) : std::string());
    }
  }

  // Sets `out` to the function `name`, or to null, the error then naming it.
  template <class F>
  bool resolve(const char* name, F& out) {
    out = handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
    if (!out) fail(soname_ + " has no " + name);
    return out != nullptr;
  }

  void fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
  }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& soname() const { return soname_; }

 private:
  std::string soname_;
  void* handle_;
  std::string error_;
};

}  // namespace backend
