#pragma once

#include <string>

namespace sdk {

// A key or token from the service configuration. It cannot be added to a text or streamed by
// mistake: only Reveal() hands out the value, for the one call that needs it, so a log line
// never shows it.
class SecretText {
  public:
    SecretText() = default;
    explicit SecretText(std::string value) : value_(std::move(value)) {}

    const std::string& Reveal() const { return value_; }
    bool empty() const { return value_.empty(); }
    size_t size() const { return value_.size(); }
    bool operator==(const SecretText&) const = default;

  private:
    std::string value_;
};

}  // namespace sdk
