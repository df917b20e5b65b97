#include "runtime/symbols/SymbolLibrary.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "runtime/symbols/SymbolReader.h"

namespace rt {
namespace {

std::string childLabel(const TimelineChild& c, size_t index) {
  return c.name.empty() ? "child #" + std::to_string(index + 1) : "child '" + c.name + "'";
}

// Distinct classes of a timeline's clip children, in depth order.
std::vector<std::string> childClasses(const Timeline& t) {
  std::vector<std::string> out;
  for (const auto& c : t.children)
    if (c.kind == TimelineChild::Kind::Clip && std::find(out.begin(), out.end(), c.className) == out.end())
      out.push_back(c.className);
  return out;
}

bool cueMatches(const Cue& cue, std::string_view want) {
  auto named = [&](std::string_view prefix, Cue::Kind kind) {
    return cue.kind == kind && want.size() > prefix.size() && want.substr(0, prefix.size()) == prefix &&
           want.substr(prefix.size()) == cue.name;
  };
  if (want == "stop") return cue.kind == Cue::Kind::Stop;
  if (want == "play") return cue.kind == Cue::Kind::Play;
  // "call:NAME@MS" also wants the call's delay.
  if (const size_t at = want.find('@'); at != std::string_view::npos && want.substr(0, 5) == "call:") {
    const std::string_view ms = want.substr(at + 1);
    int delay = -1;
    std::from_chars(ms.data(), ms.data() + ms.size(), delay);
    return cue.kind == Cue::Kind::Call && want.substr(5, at - 5) == cue.name && cue.delay.count() == delay;
  }
  return named("sound:", Cue::Kind::Sound) || named("call:", Cue::Kind::Call);
}

}  // namespace

std::vector<std::string> SymbolLibrary::loadDirectory(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return {dir + ": not a directory"};
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  if (ec) return {dir + ": cannot be listed: " + ec.message()};
  std::sort(files.begin(), files.end());

  std::vector<std::string> problems;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      problems.push_back(file.generic_string() + ": cannot be read");
      continue;
    }
    auto found = loadJson(text.str(), file.generic_string());
    problems.insert(problems.end(), found.begin(), found.end());
  }
  auto found = validate();
  problems.insert(problems.end(), found.begin(), found.end());
  return problems;
}

std::vector<std::string> SymbolLibrary::loadJson(std::string_view json, const std::string& origin) {
  std::vector<std::string> problems;
  for (auto& t : readSymbolDocument(json, origin, problems)) {
    const std::string& name = t->className;
    if (auto it = origins_.find(name); it != origins_.end()) {
      problems.push_back(origin + ": " + name + ": defined twice (first in " + it->second + ")");
      continue;
    }
    t->library = this;
    origins_[name] = origin;
    timelines_[name] = std::move(t);
  }
  cyclic_.reset();
  return problems;
}

std::vector<std::string> SymbolLibrary::validate() const {
  std::vector<std::string> problems;
  for (const auto& [name, t] : timelines_)
    for (size_t i = 0; i < t->children.size(); ++i) {
      const TimelineChild& c = t->children[i];
      if (c.kind == TimelineChild::Kind::Clip && !has(c.className))
        problems.push_back(origin(name) + ": " + name + ": " + childLabel(c, i) + " refers to unknown class '" +
                           c.className + "'");
    }

  // Depth-first over the class graph; each edge back onto the walk closes one cycle.
  std::map<std::string_view, int> state;  // 1 on the walk, 2 done
  std::vector<std::string_view> walk;
  std::function<void(std::string_view)> visit = [&](std::string_view name) {
    state[name] = 1;
    walk.push_back(name);
    for (const auto& next : childClasses(*timelines_.find(name)->second)) {
      auto it = timelines_.find(next);
      if (it == timelines_.end()) continue;
      std::string_view key = it->first;
      if (state[key] == 1) {
        auto from = std::find(walk.begin(), walk.end(), key);
        std::string through;
        for (auto w = from; w != walk.end(); ++w) through += std::string(*w) + " > ";
        problems.push_back(origin(key) + ": " + std::string(key) + ": contains itself through " + through +
                           std::string(key));
      } else if (state[key] == 0) {
        visit(key);
      }
    }
    walk.pop_back();
    state[name] = 2;
  };
  for (const auto& [name, t] : timelines_)
    if (state[name] == 0) visit(name);
  return problems;
}

const std::set<std::string, std::less<>>& SymbolLibrary::cyclicClasses() const {
  if (cyclic_) return *cyclic_;
  cyclic_.emplace();
  for (const auto& [name, t] : timelines_) {
    std::set<std::string> seen;
    std::vector<std::string> todo = childClasses(*t);
    while (!todo.empty()) {
      std::string next = std::move(todo.back());
      todo.pop_back();
      if (next == name) {
        cyclic_->insert(name);
        break;
      }
      auto it = timelines_.find(next);
      if (it == timelines_.end() || !seen.insert(next).second) continue;
      for (auto& c : childClasses(*it->second)) todo.push_back(std::move(c));
    }
  }
  return *cyclic_;
}

namespace {

// The timeline entry a dotted path names on `frame`, walking into child classes through their
// first frame: what an instance shows when its parent places it.
const TimelineChild* entryAt(const SymbolLibrary& lib, const Timeline& top, int frame, std::string_view path) {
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
    if (!found || dot == std::string_view::npos) return found;
    if (found->kind != TimelineChild::Kind::Clip) return nullptr;
    auto child = lib.timeline(found->className);
    if (!child) return nullptr;
    t = child.get();
    frame = 1;
    start = dot + 1;
  }
}

}  // namespace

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
      bool found = it != t->cues.end() &&
                   std::any_of(it->second.begin(), it->second.end(), [&](const Cue& c) { return cueMatches(c, want); });
      if (!found) problems.push_back(cls + ": frame " + std::to_string(frame) + " has no cue '" + want + "'");
    }
  }
  return problems;
}

bool SymbolLibrary::has(std::string_view className) const { return timelines_.find(className) != timelines_.end(); }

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

void SymbolLibrary::add(std::shared_ptr<Timeline> timeline) {
  timeline->library = this;
  std::string name = timeline->className;
  timelines_[name] = std::move(timeline);
  cyclic_.reset();
}

void SymbolLibrary::registerClass(std::string className, Factory factory) {
  factories_[std::move(className)] = std::move(factory);
}

ClipPtr SymbolLibrary::instantiate(std::string_view className) const {
  auto t = timeline(className);
  if (!t) throw std::runtime_error("symbol library has no clip class '" + std::string(className) + "'");
  if (cyclicClasses().count(className))
    throw std::runtime_error("clip class '" + std::string(className) + "' contains itself through its children");
  auto f = factories_.find(className);
  return f != factories_.end() ? f->second(t) : std::make_shared<Clip>(t);
}

ClipPtr SymbolLibrary::create(std::string_view className) const {
  auto clip = instantiate(className);
  clip->initialize();
  return clip;
}

}  // namespace rt
