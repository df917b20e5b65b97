/*
 * Holds clip classes by name, loads them from JSON files, cross-checks them and builds clips from
 * them. loadDirectory() runs readDirectory(), which parses files without touching a library, and
 * passes the result to add(), which adopts the classes file by file and then calls validate().
 * validate() and unbuildableClasses() both work on a graph of class indexes made afresh from
 * timelines_. instantiate() refuses the classes unbuildableClasses() names; that answer is cached
 * in unbuildable_, so whatever changes timelines_ has to reset it. check() compares the loaded
 * classes with a list of expectations.
 */
#include "runtime/symbols/SymbolLibrary.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "runtime/storage/StorageDetail.h"
#include "runtime/symbols/SymbolReader.h"

namespace rt {
namespace {

std::string childLabel(const TimelineChild& c, size_t index) {
  return c.name.empty() ? "child #" + std::to_string(index + 1) : "child '" + c.name + "'";
}

// Distinct classes of a timeline's clip children, in depth order.
std::vector<std::string> childClasses(const Timeline& t) {
  // Keeps the order of first appearance. A class placed five times gives one edge in the class
  // graph, and so one cycle message instead of five.
  std::vector<std::string> out;
  for (const auto& c : t.children)
    if (c.kind == TimelineChild::Kind::Clip && std::find(out.begin(), out.end(), c.className) == out.end())
      out.push_back(c.className);
  return out;
}

// Whether `cue` is what an expectation spells as `want`. Stop, play, sound and call can be asked
// for; a goto cue matches no spelling. "call:NAME" without a delay accepts the call whatever its
// delay is.
bool cueMatches(const Cue& cue, std::string_view want) {
  auto named = [&](std::string_view prefix, Cue::Kind kind) {
    return cue.kind == kind && want.size() > prefix.size() && want.substr(0, prefix.size()) == prefix &&
           want.substr(prefix.size()) == cue.name;
  };
  if (want == "stop") return cue.kind == Cue::Kind::Stop;
  if (want == "play") return cue.kind == Cue::Kind::Play;
  // "call:NAME@MS" also wants the call's delay.
  if (const size_t at = want.find('@'); at != std::string_view::npos && want.substr(0, 5) == "call:") {
    // For "call:open@250", `at` is 9, the name is the 4 characters from offset 5 on and the delay
    // is 250.
    const std::string_view ms = want.substr(at + 1);
    // Stays -1 when no number can be read. The JSON reader refuses negative delays, so such an
    // expectation finds no match among loaded cues.
    int delay = -1;
    std::from_chars(ms.data(), ms.data() + ms.size(), delay);
    return cue.kind == Cue::Kind::Call && want.substr(5, at - 5) == cue.name && cue.delay.count() == delay;
  }
  return named("sound:", Cue::Kind::Sound) || named("call:", Cue::Kind::Call);
}

}  // namespace

std::vector<std::string> SymbolLibrary::loadDirectory(const std::string& dir) { return add(readDirectory(dir)); }

// Gives failures back as data: a bad directory ends the call with one entry in out.problems, while
// a bad file gets an entry in its own list and the files after it are still read.
SymbolFiles SymbolLibrary::readDirectory(const std::string& dir) {
  namespace fs = std::filesystem;
  SymbolFiles out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    out.problems.push_back(dir + ": not a directory");
    return out;
  }
  // The paths are gathered before any file is read, so a walk that fails midway returns no files
  // at all rather than part of a library.
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    out.problems.push_back(dir + ": cannot be listed: " + ec.message());
    return out;
  }
  // The walk's order is unspecified. Sorting fixes the order of the messages and which of two
  // definitions of a class counts as the first.
  std::sort(files.begin(), files.end());

  for (const auto& file : files) {
    SymbolFiles::File& read = out.files.emplace_back();
    read.origin = file.generic_string();
    bool tooLarge = false;
    // Not traced: this may run on a worker, and the problem says it.
    auto text = storage_detail::readFile(file, SymbolLimits::kMaxFileBytes, &tooLarge, false);
    // `tooLarge` tells the two reasons for an empty result apart: over the size limit, or missing,
    // not a regular file or unreadable.
    if (!text) {
      read.problems.push_back(read.origin + (tooLarge ? ": is more than " + std::to_string(SymbolLimits::kMaxFileBytes) + " bytes"
                                                      : std::string(": cannot be read")));
      continue;
    }
    read.classes = readSymbolDocument(*text, read.origin, read.problems);
  }
  return out;
}

std::vector<std::string> SymbolLibrary::add(SymbolFiles read) {
  // A directory that could not be listed gives only that, as before anything was read.
  if (!read.problems.empty()) return std::move(read.problems);
  std::vector<std::string> problems;
  for (SymbolFiles::File& file : read.files) {
    problems.insert(problems.end(), file.problems.begin(), file.problems.end());
    adopt(std::move(file.classes), file.origin, problems);
  }
  // Runs once, after the last file: any earlier, it would call a class unknown that a later file
  // defines.
  auto found = validate();
  problems.insert(problems.end(), found.begin(), found.end());
  return problems;
}

std::vector<std::string> SymbolLibrary::loadJson(std::string_view json, const std::string& origin) {
  std::vector<std::string> problems;
  adopt(readSymbolDocument(json, origin, problems), origin, problems);
  return problems;
}

// Moves parsed classes into timelines_ and records where each came from. The first definition of a
// name stays; a later one is reported and dropped. The test for that looks in origins_, which
// add(timeline) does not fill.
void SymbolLibrary::adopt(std::vector<std::shared_ptr<Timeline>> classes, const std::string& origin,
                          std::vector<std::string>& problems) {
  for (auto& t : classes) {
    const std::string& name = t->className;
    // Tested before the look for duplicates, and it ends the loop: once the library is full, one
    // message stands for all the classes left in this document.
    if (timelines_.size() >= SymbolLimits::kMaxClasses) {
      problems.push_back(origin + ": " + name + ": the library already holds " +
                         std::to_string(SymbolLimits::kMaxClasses) + " clip classes, the most it takes");
      break;
    }
    if (auto it = origins_.find(name); it != origins_.end()) {
      problems.push_back(origin + ": " + name + ": defined twice (first in " + it->second + ")");
      continue;
    }
    // A plain pointer to this object. It stays right because the library, with its copy operations
    // deleted, can be neither copied nor moved.
    t->library = this;
    origins_[name] = origin;
    // `name` refers into the Timeline itself, which moving the pointer leaves where it is, so the
    // reference stays valid.
    timelines_[name] = std::move(t);
  }
  // Reached after the break too, since some classes of the document may already have been added.
  unbuildable_.reset();
}

// Three passes: children that name unknown classes, cycles, and nesting depth. Nothing is removed:
// a class that cannot be built stays in the library and is refused by instantiate().
std::vector<std::string> SymbolLibrary::validate() const {
  std::vector<std::string> problems;
  for (const auto& [name, t] : timelines_)
    for (size_t i = 0; i < t->children.size(); ++i) {
      const TimelineChild& c = t->children[i];
      if (c.kind == TimelineChild::Kind::Clip && !has(c.className))
        problems.push_back(origin(name) + ": " + name + ": " + childLabel(c, i) + " refers to unknown class '" +
                           c.className + "'");
    }

  const ClassGraph graph = classGraph();
  // Depth-first over the class graph, with the walk on the heap (a chain of classes may be as
  // long as the library); each edge back onto the walk closes one cycle.
  std::vector<int> state(graph.names.size(), 0);  // 1 on the walk, 2 done
  // A class on the walk and the index of the edge to follow next, in place of a recursive call's
  // locals.
  struct Step {
    size_t node;
    size_t next = 0;
  };
  std::vector<Step> walk;
  for (size_t root = 0; root < graph.names.size(); ++root) {
    if (state[root] != 0) continue;
    state[root] = 1;
    walk.push_back({root});
    while (!walk.empty()) {
      Step& top = walk.back();
      if (top.next == graph.edges[top.node].size()) {
        state[top.node] = 2;
        walk.pop_back();
        continue;
      }
      // The edge is read and counted before the push_back below, which may move the steps and
      // leave `top` dangling.
      const size_t key = graph.edges[top.node][top.next++];
      if (state[key] == 1) {
        // The cycle is the part of the walk from `key` to the end. With A holding B and B holding
        // A, the walk is A, B and the message says "A: contains itself through A > B > A".
        auto from = std::find_if(walk.begin(), walk.end(), [&](const Step& s) { return s.node == key; });
        std::string through;
        for (auto w = from; w != walk.end(); ++w) through += std::string(graph.names[w->node]) + " > ";
        const std::string name(graph.names[key]);
        problems.push_back(origin(name) + ": " + name + ": contains itself through " + through + name);
      } else if (state[key] == 0) {
        state[key] = 1;
        walk.push_back({key});
      }
    }
  }

  // Building a clip builds its children on the stack, one level per nested class.
  const Buildability b = buildability(graph);
  for (size_t i = 0; i < graph.names.size(); ++i) {
    // A class that is too deep but held by another too-deep one is skipped, so one long chain
    // gives one message, at its outer end.
    if (b.depth[i] <= SymbolLimits::kMaxClassNesting || b.deepParent[i]) continue;
    const std::string name(graph.names[i]);
    problems.push_back(origin(name) + ": " + name + ": nests clip classes " + std::to_string(b.depth[i]) +
                       " deep, more than " + std::to_string(SymbolLimits::kMaxClassNesting));
  }
  return problems;
}

// The names are views of the keys of timelines_, so a graph is good only until that map changes;
// both callers drop it before they return. Unknown child classes get no edge, which spares the
// walks a test for them.
SymbolLibrary::ClassGraph SymbolLibrary::classGraph() const {
  ClassGraph g;
  std::map<std::string_view, size_t> index;
  for (const auto& [name, t] : timelines_) {
    index.emplace(name, g.names.size());
    g.names.push_back(name);
  }
  // A class may refer to one later in name order, so the edges wait until each class has its
  // index.
  g.edges.resize(g.names.size());
  for (const auto& [name, t] : timelines_)
    for (const auto& next : childClasses(*t))
      if (auto it = index.find(next); it != index.end()) g.edges[index[name]].push_back(it->second);
  return g;
}

// Strongly connected components (Tarjan's, iterative): a class on a cycle is one whose component
// has more than one class or an edge onto itself. Components come out children first, so the
// nesting depth of each is known from those already out.
SymbolLibrary::Buildability SymbolLibrary::buildability(const ClassGraph& g) const {
  const size_t n = g.names.size();
  constexpr size_t kUnseen = SIZE_MAX;
  // order[v] tells when v was first met, low[v] the smallest order found reachable from it among
  // classes still on the stack. component[v] stays kUnseen until its component is complete.
  std::vector<size_t> order(n, kUnseen), low(n, 0), component(n, kUnseen);
  std::vector<bool> onStack(n, false);
  std::vector<size_t> stack;
  struct Step {
    size_t node;
    size_t next = 0;
  };
  std::vector<Step> walk;
  Buildability b;
  b.cyclic.assign(n, false);
  // A class without clip children counts as one level. With A holding B and B holding C, C gets 1,
  // B 2 and A 3.
  b.depth.assign(n, 1);
  b.deepParent.assign(n, false);
  size_t counter = 0, components = 0;
  for (size_t root = 0; root < n; ++root) {
    if (order[root] != kUnseen) continue;
    walk.push_back({root});
    order[root] = low[root] = counter++;
    stack.push_back(root);
    onStack[root] = true;
    while (!walk.empty()) {
      Step& top = walk.back();
      const size_t v = top.node;
      if (top.next < g.edges[v].size()) {
        const size_t w = g.edges[v][top.next++];
        if (order[w] == kUnseen) {
          order[w] = low[w] = counter++;
          stack.push_back(w);
          onStack[w] = true;
          walk.push_back({w});
        } else if (onStack[w]) {
          // `w` is in a component not yet complete. An edge to a class off the stack leads to a
          // finished component and must not lower low[v], or `v` would not be seen as the start of
          // its own.
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      walk.pop_back();
      if (!walk.empty()) low[walk.back().node] = std::min(low[walk.back().node], low[v]);
      // Equal values mean that nothing met earlier can be reached from `v`: its component is `v`
      // and what lies above it on the stack.
      if (low[v] != order[v]) continue;
      std::vector<size_t> members;
      size_t w;
      do {
        w = stack.back();
        stack.pop_back();
        onStack[w] = false;
        component[w] = components;
        members.push_back(w);
      } while (w != v);
      // Each member has its component number by now, so an edge inside the component marks it
      // cyclic, even that of a class holding itself. Edges that leave lead to finished components,
      // whose depths are final.
      int depth = 1;
      bool cyclic = members.size() > 1;
      for (size_t m : members)
        for (size_t next : g.edges[m]) {
          if (component[next] == components) cyclic = true;
          else depth = std::max(depth, b.depth[next] + 1);
        }
      for (size_t m : members) {
        b.cyclic[m] = cyclic;
        b.depth[m] = depth;
      }
      ++components;
    }
  }
  // Done after the walk, when all depths are known; validate() uses the marks to name the
  // outermost class alone.
  for (size_t v = 0; v < n; ++v)
    if (b.depth[v] > SymbolLimits::kMaxClassNesting)
      for (size_t w : g.edges[v]) b.deepParent[w] = true;
  return b;
}

// Worked out at the first call after a change and then kept. The reference is good until the next
// load or add resets the cache.
const std::map<std::string, std::string, std::less<>>& SymbolLibrary::unbuildableClasses() const {
  if (unbuildable_) return *unbuildable_;
  unbuildable_.emplace();
  const ClassGraph graph = classGraph();
  const Buildability b = buildability(graph);
  for (size_t i = 0; i < graph.names.size(); ++i) {
    const std::string name(graph.names[i]);
    // The cycle is named first, because the depth of a class on one counts what lies outside the
    // cycle and says nothing about the endless recursion.
    if (b.cyclic[i]) (*unbuildable_)[name] = "contains itself through its children";
    else if (b.depth[i] > SymbolLimits::kMaxClassNesting)
      (*unbuildable_)[name] = "nests clip classes more than " + std::to_string(SymbolLimits::kMaxClassNesting) + " deep";
  }
  return *unbuildable_;
}

namespace {

// The timeline entry a dotted path names on `frame`, walking into child classes through their
// first frame: what an instance shows when its parent places it.
const TimelineChild* entryAt(const SymbolLibrary& lib, const Timeline& top, int frame, std::string_view path) {
  // For "arm.hand" on frame 5, "arm" is sought on frame 5 of the top clip, then "hand" on frame 1
  // of arm's class.
  const Timeline* t = &top;
  const TimelineChild* found = nullptr;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    found = nullptr;
    for (const auto& c : t->children)
      if (c.onFrame(frame) && c.name == part) {
        found = &c;
        break;
      }
    // The last part may name a child of any kind; the parts before it have to be clips, since a
    // clip has a class to walk into.
    if (!found || dot == std::string_view::npos) return found;
    if (found->kind != TimelineChild::Kind::Clip) return nullptr;
    auto child = lib.timeline(found->className);
    if (!child) return nullptr;
    // The raw pointer stays good after `child` is gone, because the library holds the timeline
    // too.
    t = child.get();
    frame = 1;
    start = dot + 1;
  }
}

}  // namespace

// Reports each expectation that fails instead of stopping at the first. A missing class gives one
// message and its other expectations are passed over.
std::vector<std::string> SymbolLibrary::check(const std::vector<SymbolExpectation>& expectations) const {
  std::vector<std::string> problems;
  for (const auto& e : expectations) {
    const std::string& cls = e.className;
    auto t = timeline(cls);
    if (!t) {
      problems.push_back(cls + ": missing clip class");
      continue;
    }
    if (t->totalFrames < e.minFrames)
      problems.push_back(cls + ": has " + std::to_string(t->totalFrames) + " frames, expected at least " +
                         std::to_string(e.minFrames));
    for (const auto& label : e.labels)
      if (!t->frameOfLabel(label)) problems.push_back(cls + ": no label '" + label + "'");
    for (const auto& [frame, path] : e.children)
      if (!entryAt(*this, *t, frame, path))
        problems.push_back(cls + ": frame " + std::to_string(frame) + " has no child '" + path + "'");
    for (const auto& [frame, path] : e.textFields) {
      const TimelineChild* c = entryAt(*this, *t, frame, path);
      if (!c || c->kind != TimelineChild::Kind::Text)
        problems.push_back(cls + ": frame " + std::to_string(frame) + " has no text field '" + path + "'");
    }
    for (const auto& [frame, want] : e.cues) {
      auto it = t->cues.find(frame);
      const std::string& wanted = want;  // lambdas may not capture structured bindings everywhere
      bool found = it != t->cues.end() && std::any_of(it->second.begin(), it->second.end(),
                                                      [&](const Cue& c) { return cueMatches(c, wanted); });
      if (!found) problems.push_back(cls + ": frame " + std::to_string(frame) + " has no cue '" + want + "'");
    }
  }
  return problems;
}

bool SymbolLibrary::has(std::string_view className) const { return timelines_.find(className) != timelines_.end(); }

// Null for an unknown class. The maps compare with std::less<>, so a string_view is looked up
// without making a string.
std::shared_ptr<const Timeline> SymbolLibrary::timeline(std::string_view className) const {
  auto it = timelines_.find(className);
  return it == timelines_.end() ? nullptr : it->second;
}

std::string SymbolLibrary::origin(std::string_view className) const {
  auto it = origins_.find(className);
  return it == origins_.end() ? std::string() : it->second;
}

std::vector<std::string> SymbolLibrary::classNames() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : timelines_) out.push_back(name);
  return out;
}

// A class of the same name is replaced without a message, unlike in adopt(). Whoever still holds
// the old shared pointer keeps the old timeline.
void SymbolLibrary::add(std::shared_ptr<Timeline> timeline) {
  timeline->library = this;
  std::string name = timeline->className;
  timelines_[name] = std::move(timeline);
  unbuildable_.reset();
}

// The class need not be loaded yet, as the name is looked up when a clip is built. A second
// binding of a name replaces the first.
void SymbolLibrary::registerClass(std::string className, Factory factory) {
  factories_[std::move(className)] = std::move(factory);
}

// Both refusals come before the factory is looked up, so a factory is not handed a null timeline
// or one of a class that cannot be built.
ClipPtr SymbolLibrary::instantiate(std::string_view className) const {
  auto t = timeline(className);
  if (!t) throw std::runtime_error("symbol library has no clip class '" + std::string(className) + "'");
  if (auto it = unbuildableClasses().find(className); it != unbuildableClasses().end())
    throw std::runtime_error("clip class '" + std::string(className) + "' " + it->second);
  auto f = factories_.find(className);
  return f != factories_.end() ? f->second(t) : std::make_shared<Clip>(t);
}

ClipPtr SymbolLibrary::create(std::string_view className) const {
  auto clip = instantiate(className);
  clip->initialize();
  return clip;
}

}  // namespace rt
