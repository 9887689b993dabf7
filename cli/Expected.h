// A value, or the reason why there is none: the one way the commands' pieces say that something
// could not be done. The reason is a sentence for the person at the command line, in UTF-8.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace Cli {

// The reason of a failure, kept apart from a value that might itself be a string.
struct TReason {
  std::string text;
};

inline TReason Reason(std::string text) {
  return TReason{std::move(text)};
}

template <typename T>
class Expected {
 public:
  Expected(T value) : v_(std::move(value)) {}
  Expected(TReason reason) : v_(std::move(reason)) {}

  explicit operator bool() const { return v_.index() == 0; }
  T& operator*() { return std::get<0>(v_); }
  const T& operator*() const { return std::get<0>(v_); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  // Why there is no value; only when there is none.
  const std::string& reason() const { return std::get<1>(v_).text; }

 private:
  std::variant<T, TReason> v_;
};

// Success without a value, or a reason.
class Status {
 public:
  Status() = default;
  Status(TReason reason) : failed_(true), reason_(std::move(reason.text)) {}
  explicit operator bool() const { return !failed_; }
  const std::string& reason() const { return reason_; }

 private:
  bool failed_ = false;
  std::string reason_;
};

}  // namespace Cli
