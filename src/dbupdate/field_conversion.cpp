/*
 * Converts TVariant values to and from text and to each column type. The text readers parse with
 * std::from_chars and require the whole text to be consumed. The VariantTo functions dispatch on
 * the held alternative, read null as the type's zero and refuse date-times as numbers or booleans.
 * ConvertToFieldType deals with null and empty text, then picks one of them by field type. Every
 * refusal throws EConvertError through ThrowNotValid, naming the value's text.
 */
#include "dbupdate/field_conversion.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "dbupdate/date_time.h"
#include "platform/ascii_case.h"

namespace {

using platform::SameTextIgnoringAsciiCase;

// Merges the lambdas handed to std::visit into one callable with one overload per alternative.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

[[noreturn]] void ThrowNotValid(const std::string& text, const char* what) {
  throw EConvertError("'" + text + "' is not a valid " + what);
}

std::string FloatToText(double value) {
  char buffer[64];
  // to_chars without a format gives the shortest text that reads back to the same double; 64 bytes
  // is more than any double needs.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Doubles that hold a whole number within range convert exactly.
std::int64_t FloatToInteger(double value) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // nearbyint(value) != value refuses fractions and NaN; 2^63 is exactly representable, so the
  // bounds admit -2^63 and refuse 2^63. Worked: 2.5 throws "'2.5' is not a valid integer value".
  if (std::nearbyint(value) != value || value >= kLimit || value < -kLimit) {
    ThrowNotValid(FloatToText(value), "integer value");
  }
  return static_cast<std::int64_t>(value);
}

// Ten-thousandths in a signed 64-bit count, as the old engine held amounts.
constexpr long double kCurrencyScale = 10000.0L;
// The largest count, 2^63 - 1; a long double with a 64-bit mantissa holds it exactly.
constexpr long double kCurrencyLimit = 9223372036854775807.0L;

}  // namespace

bool IsNullValue(const TVariant& value) { return std::holds_alternative<std::monostate>(value); }

std::string VariantToString(const TVariant& value) {
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string(); },
                        [](std::int64_t v) { return std::to_string(v); },
                        [](double v) { return FloatToText(v); },
                        [](const std::string& v) { return v; },
                        [](TDateTime v) { return DateTimeToString(v); },
                        [](bool v) { return std::string(v ? "True" : "False"); },
                    },
                    value);
}

std::int64_t TextToInteger(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars refuses a leading '+', so it is skipped here; a bare "+" then fails the empty-range
  // test.
  if (begin != end && *begin == '+') ++begin;
  std::int64_t result = 0;
  const auto parsed = std::from_chars(begin, end, result);
  // Refuses empty text, leading blanks (" 12" does not parse), trailing characters ("12 " leaves
  // ptr short of end) and values beyond int64, which from_chars reports as result_out_of_range.
  if (begin == end || parsed.ec != std::errc() || parsed.ptr != end) ThrowNotValid(text, "integer value");
  return result;
}

double TextToFloat(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  double result = 0;
  const auto parsed = std::from_chars(begin, end, result);
  // The default general format also reads "inf" and "nan", which the finiteness test refuses.
  if (begin == end || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(result)) {
    ThrowNotValid(text, "floating point value");
  }
  return result;
}

TDateTime TextToDateTime(const std::string& text) {
  const std::optional<TDateTime> result = StringToDateTime(text);
  if (!result) ThrowNotValid(text, "date and time");
  return *result;
}

bool TextToBoolean(const std::string& text) {
  if (text.empty()) return false;  // the text form of null
  if (SameTextIgnoringAsciiCase(text, "True") || SameTextIgnoringAsciiCase(text, "S")) return true;
  if (SameTextIgnoringAsciiCase(text, "False") || SameTextIgnoringAsciiCase(text, "N")) return false;
  try {
    // Any other text is tried as an integer: "2" is true and "0" false, while "x" fails both and
    // is reported as a boolean error that names the text.
    return TextToInteger(text) != 0;
  } catch (const EConvertError&) {
    ThrowNotValid(text, "boolean value");
  }
}

// A double must hold a whole number and text goes through TextToInteger; a date-time is refused
// rather than turned into its second count.
std::int64_t VariantToInteger(const TVariant& value) {
  return std::visit(
      Overloaded{
          [](std::monostate) -> std::int64_t { return 0; },
          [](std::int64_t v) { return v; },
          [](double v) { return FloatToInteger(v); },
          [](const std::string& v) { return TextToInteger(v); },
          [](TDateTime v) -> std::int64_t { ThrowNotValid(DateTimeToString(v), "integer value"); },
          [](bool v) -> std::int64_t { return v ? 1 : 0; },
      },
      value);
}

double VariantToFloat(const TVariant& value) {
  return std::visit(
      Overloaded{
          [](std::monostate) { return 0.0; },
          [](std::int64_t v) { return static_cast<double>(v); },
          [](double v) { return v; },
          [](const std::string& v) { return TextToFloat(v); },
          [](TDateTime v) -> double { ThrowNotValid(DateTimeToString(v), "floating point value"); },
          [](bool v) { return v ? 1.0 : 0.0; },
      },
      value);
}

// The product is taken in long double, whose 64-bit mantissa holds every
// count up to the limit, so the range test is exact.
double RoundCurrency(double value) {
  const long double scaled = static_cast<long double>(value) * kCurrencyScale;
  // Written as !(<=) so that a NaN, which fails every comparison, also throws.
  if (!(std::fabs(scaled) <= kCurrencyLimit)) ThrowNotValid(FloatToText(value), "currency value");
  const long double count = std::nearbyint(scaled);  // the default rounding: half to even
  if (count == 0) return 0.0;                        // never -0, whose text form is "-0"
  // Worked: 12.345678 scales to 123456.78, rounds to 123457 and divides back to 12.3457.
  return static_cast<double>(count) / static_cast<double>(kCurrencyScale);
}

double VariantToCurrency(const TVariant& value) {
  try {
    return RoundCurrency(VariantToFloat(value));
  } catch (const EConvertError&) {
    // Failures both of reading the number and of the range test are replaced by one that names the
    // original value, so "abc" reports a currency error, not a floating-point one.
    ThrowNotValid(VariantToString(value), "currency value");
  }
}

// Any nonzero number is true; text follows TextToBoolean, so "S" and "N" are read; a date-time is
// refused.
bool VariantToBoolean(const TVariant& value) {
  return std::visit(Overloaded{
                        [](std::monostate) { return false; },
                        [](std::int64_t v) { return v != 0; },
                        [](double v) { return v != 0.0; },
                        [](const std::string& v) { return TextToBoolean(v); },
                        [](TDateTime v) -> bool { ThrowNotValid(DateTimeToString(v), "boolean value"); },
                        [](bool v) { return v; },
                    },
                    value);
}

// Null is the zero TDateTime, the start of 1970-01-01; numbers and booleans are refused rather
// than read as counts.
TDateTime VariantToDateTime(const TVariant& value) {
  return std::visit(
      Overloaded{
          [](std::monostate) { return TDateTime{}; },
          [](std::int64_t v) -> TDateTime { ThrowNotValid(std::to_string(v), "date and time"); },
          [](double v) -> TDateTime { ThrowNotValid(FloatToText(v), "date and time"); },
          [](const std::string& v) { return TextToDateTime(v); },
          [](TDateTime v) { return v; },
          [](bool v) -> TDateTime { ThrowNotValid(v ? "True" : "False", "date and time"); },
      },
      value);
}

TVariant ConvertToFieldType(TVariant value, TFieldType type) {
  // Null passes through unchanged for every type.
  if (IsNullValue(value)) return value;
  const std::string* text = std::get_if<std::string>(&value);
  if (text != nullptr) {
    if (type == TFieldType::ftString) return value;
    // Text bound for a string field is returned as it is, empty text included; for any other type,
    // empty text becomes null before the conversions see it.
    if (text->empty()) return std::monostate{};
  }
  switch (type) {
    case TFieldType::ftString:
      return VariantToString(value);
    case TFieldType::ftInteger:
      return VariantToInteger(value);
    case TFieldType::ftFloat:
      return VariantToFloat(value);
    case TFieldType::ftCurrency:
      return VariantToCurrency(value);
    case TFieldType::ftDateTime:
      return VariantToDateTime(value);
    case TFieldType::ftBoolean:
      return VariantToBoolean(value);
  }
  // Reached only for a value outside the enumeration, which is returned unconverted.
  return value;
}
