#include "runtime/symbols/SymbolLibrary.h"

#include <stdexcept>

namespace rt {

bool SymbolLibrary::has(std::string_view className) const { return timelines_.find(className) != timelines_.end(); }

std::shared_ptr<const Timeline> SymbolLibrary::timeline(std::string_view className) const {
  auto it = timelines_.find(className);
  return it == timelines_.end() ? nullptr : it->second;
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
}

void SymbolLibrary::registerClass(std::string className, Factory factory) {
  factories_[std::move(className)] = std::move(factory);
}

ClipPtr SymbolLibrary::instantiate(std::string_view className) const {
  auto t = timeline(className);
  if (!t) throw std::runtime_error("symbol library has no clip class '" + std::string(className) + "'");
  auto f = factories_.find(className);
  return f != factories_.end() ? f->second(t) : std::make_shared<Clip>(t);
}

ClipPtr SymbolLibrary::create(std::string_view className) const {
  auto clip = instantiate(className);
  clip->initialize();
  return clip;
}

}  // namespace rt
