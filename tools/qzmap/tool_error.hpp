// The failures the tool reports: a file (or an option) and what is wrong
// with it, printed as "qzmap: <subject>: <problem>". A UsageError is a
// command line that asks for something impossible (exit status 2); any
// other ToolError is a job that failed (exit status 1).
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

class UsageError : public ToolError {
 public:
  using ToolError::ToolError;
};

}  // namespace qz::tool
