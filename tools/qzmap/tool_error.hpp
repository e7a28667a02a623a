// The one kind of failure the tool reports: a file (or an option) and what
// is wrong with it, printed as "qzmap: <subject>: <problem>".
#pragma once

#include <stdexcept>
#include <string>

namespace qz::tool {

class ToolError : public std::runtime_error {
 public:
  ToolError(std::string subject, const std::string& problem)
      : std::runtime_error(subject + ": " + problem), subject_(std::move(subject)) {}
  const std::string& subject() const { return subject_; }

 private:
  std::string subject_;
};

}  // namespace qz::tool
