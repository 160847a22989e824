#pragma once
// Values, types and errors of the database access layer.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

// A date and time of day, as seconds since 1970-01-01 00:00:00 (civil
// time, no time zone). Stored in the file as "YYYY-MM-DD HH:MM:SS".
struct TDateTime {
  std::int64_t seconds = 0;
  friend bool operator==(const TDateTime&, const TDateTime&) = default;
};

// A typed value; std::monostate is null.
using TVariant = std::variant<std::monostate, std::int64_t, double, std::string, TDateTime, bool>;

// ftCurrency: a floating-point value held as a fixed point of four decimals.
enum class TFieldType { ftString, ftInteger, ftFloat, ftCurrency, ftDateTime, ftBoolean };

// A database failure: its message and, when it concerns one, the file.
class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const std::string& message, std::string file = {})
      : std::runtime_error(message), file_(std::move(file)) {}
  const std::string& file() const noexcept { return file_; }

 private:
  std::string file_;
};

// A value that a type cannot take, e.g. "'abc' is not a valid integer value".
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
