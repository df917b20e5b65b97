#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/Timeline.h"

namespace rt {

// What the art's frame cues call into: the game's named sound functions and steps.
class CueHost {
 public:
  virtual ~CueHost() = default;
  virtual void cueSound(Clip& clip, std::string_view soundFunction) = 0;
  virtual void cueCall(Clip& clip, std::string_view step, Millis delay) = 0;
};

// What the game expects of one symbol; checked against the loaded library at start-up.
struct SymbolExpectation {
  std::string className;
  int minFrames = 1;
  std::vector<std::string> labels;
  // (frame, dotted path of instance names) that must exist on that frame.
  std::vector<std::pair<int, std::string>> children;
  // (frame, text field instance name directly below the clip)
  std::vector<std::pair<int, std::string>> textFields;
  // (frame, cue kind name: "stop", "play", "sound:NAME", "call:NAME", or "call:NAME@MS" for a
  // call after that delay)
  std::vector<std::pair<int, std::string>> cues;
};

// The files of a symbol library directory, read and parsed but not yet in any library: what a
// worker hands back to the thread that owns the library (SymbolLibrary::readDirectory).
struct SymbolFiles {
  struct File {
    std::string origin;
    std::vector<std::shared_ptr<Timeline>> classes;
    std::vector<std::string> problems;  // reading and parsing it
  };
  std::vector<File> files;          // sorted by path
  std::vector<std::string> problems;  // the directory's own (missing, unlistable)
};

// The art of the game: every clip class with its frames, labels, children, shapes, text fields
// and cues, read from JSON files. Classes can be bound to C++ subclasses of Clip.
class SymbolLibrary {
 public:
  using Factory = std::function<ClipPtr(std::shared_ptr<const Timeline>)>;

  SymbolLibrary() = default;
  SymbolLibrary(const SymbolLibrary&) = delete;
  SymbolLibrary& operator=(const SymbolLibrary&) = delete;

  // Loads every *.json file below `dir` (sorted by path). Returns the problems found, each
  // naming the file, the clip and what is wrong; an empty list means the library is sound.
  // The same as add(readDirectory(dir)).
  std::vector<std::string> loadDirectory(const std::string& dir);
  // The reading and parsing half of loadDirectory(), on any thread: it touches no library.
  static SymbolFiles readDirectory(const std::string& dir);
  // The other half, on the library's thread: adds the classes as loadJson() does, then
  // validate(); the problems are those loadDirectory() gives, in its order.
  std::vector<std::string> add(SymbolFiles files);
  // Loads one document (tests and tools); `origin` names it in messages.
  std::vector<std::string> loadJson(std::string_view json, const std::string& origin);
  // Cross-checks after all files are loaded: unknown child classes, cycles, classes nested
  // deeper than SymbolLimits::kMaxClassNesting. Files may refer to
  // each other in any order, so loadJson() leaves these to this call (loadDirectory() makes it).
  std::vector<std::string> validate() const;
  std::vector<std::string> check(const std::vector<SymbolExpectation>& expectations) const;

  bool has(std::string_view className) const;
  std::shared_ptr<const Timeline> timeline(std::string_view className) const;
  std::vector<std::string> classNames() const;
  // Adds or replaces one class built in code (tests); its library pointer is set to this.
  void add(std::shared_ptr<Timeline> timeline);
  // The file (or origin given to loadJson) a class came from; empty when unknown.
  std::string origin(std::string_view className) const;

  // Binds a class to a C++ type; create() then builds that type over the class's timeline.
  void registerClass(std::string className, Factory factory);
  template <class T>
  void registerClass(std::string className) {
    registerClass(std::move(className), [](std::shared_ptr<const Timeline> t) { return std::make_shared<T>(std::move(t)); });
  }

  // A new, initialized instance (frame 1 built and entered). Throws std::runtime_error naming
  // the class when it is unknown, contains itself through its children or nests too deep.
  ClipPtr create(std::string_view className) const;
  // Like create() but not yet initialized, for parents that place the child first.
  ClipPtr instantiate(std::string_view className) const;

  void setCueHost(CueHost* host) { cueHost_ = host; }
  CueHost* cueHost() const { return cueHost_; }

 private:
  // Classes by index (in name order) and the distinct classes of each one's clip children.
  struct ClassGraph {
    std::vector<std::string_view> names;
    std::vector<std::vector<size_t>> edges;
  };
  struct Buildability {
    std::vector<bool> cyclic;
    std::vector<int> depth;  // classes on the longest chain of clips inside clips it starts
    std::vector<bool> deepParent;  // contained by a class that nests too deep itself
  };
  ClassGraph classGraph() const;
  Buildability buildability(const ClassGraph& graph) const;
  // Classes that cannot be built, with the reason.
  const std::map<std::string, std::string, std::less<>>& unbuildableClasses() const;

  std::map<std::string, std::shared_ptr<Timeline>, std::less<>> timelines_;
  std::map<std::string, std::string, std::less<>> origins_;  // class -> file it came from
  std::map<std::string, Factory, std::less<>> factories_;
  CueHost* cueHost_ = nullptr;
  void adopt(std::vector<std::shared_ptr<Timeline>> classes, const std::string& origin,
             std::vector<std::string>& problems);

  // Classes on a cycle of children (building one would recurse without end) or nested too deep.
  // Rebuilt after loads.
  mutable std::optional<std::map<std::string, std::string, std::less<>>> unbuildable_;
};

}  // namespace rt
