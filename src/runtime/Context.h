#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {

// What would otherwise be process-wide: the singletons and class-wide values of one run. Each
// Runtime owns one and clears it as it closes, so every run (and every test) starts fresh; a
// class keeps its accessor (`INS`, `instance`, `getInstance`) and finds its state here.
class Context {
 public:
  Context() = default;
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The context of the newest Runtime alive; where none is, one of the process's own (a test
  // without a runtime), which lives until the process ends.
  static Context& current();

  // The run's T, made with `args` on first use.
  template <class T, class... Args>
  T& get(Args&&... args) {
    return *shared<T>(std::forward<Args>(args)...);
  }
  // The same, shared: for a holder that may outlive the run.
  template <class T, class... Args>
  std::shared_ptr<T> shared(Args&&... args) {
    auto& slot = slots_[std::type_index(typeid(T))];
    if (!slot.value) {
      slot.value = std::make_shared<T>(std::forward<Args>(args)...);
      order_.push_back(typeid(T));
    }
    return std::static_pointer_cast<T>(slot.value);
  }
  // The run's T; null before it was made.
  template <class T>
  T* find() const {
    auto it = slots_.find(std::type_index(typeid(T)));
    return it == slots_.end() ? nullptr : static_cast<T*>(it->second.value.get());
  }
  // Puts `value` in T's place (null empties it).
  template <class T>
  void set(std::shared_ptr<T> value) {
    auto& slot = slots_[std::type_index(typeid(T))];
    if (!slot.value && value) order_.push_back(typeid(T));
    slot.value = std::move(value);
  }

  // Ends everything the run holds, newest first.
  void clear();

 private:
  friend class Runtime;
  struct Slot {
    std::shared_ptr<void> value;
  };
  // Runtime makes its context current while it lives.
  void enter();
  void leave();

  std::unordered_map<std::type_index, Slot> slots_;
  std::vector<std::type_index> order_;
};

// A class-wide value of one run: it lives in the context, starts at `initial` in every run, and
// reads and assigns like the value itself (the current run's; in(context) names the run). `Key`
// tells apart two values of one type.
template <class T, class Key>
class RunWide {
 public:
  constexpr explicit RunWide(T initial) : initial_(initial) {}
  RunWide(const RunWide&) = delete;

  T& in(Context& context) const { return context.get<Holder>(initial_).value; }
  operator T() const { return in(Context::current()); }
  RunWide& operator=(T value) {
    in(Context::current()) = std::move(value);
    return *this;
  }
  friend bool operator==(const RunWide& a, const T& b) { return T(a) == b; }

 private:
  struct Holder {
    explicit Holder(T v) : value(v) {}
    T value;
  };
  T initial_;
};

}  // namespace rt
