#pragma once

namespace game::services {

// The leave and resume dialog; the shell only asks whether the resume panel is up.
class LeaveDialog {
 public:
  virtual ~LeaveDialog() = default;
  virtual bool resumeOn() const = 0;
};

}  // namespace game::services
