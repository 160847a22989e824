/*
 * Converts between TDateTime seconds and civil dates, and between those and the two fixed text
 * forms. Encoding and decoding split the seconds into a day count and a time of day, and map days
 * to year, month and day with era arithmetic. WriteDateTime fills a caller's buffer without
 * allocating; the string forms use it first and fall back to FormatDateTime only for years it
 * cannot write. StringToDateTime accepts exactly the forms WriteDateTime produces and checks them
 * with the same rules as EncodeDateTime.
 */
#include "dbupdate/date_time.h"

#include <cstdio>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (era arithmetic, so
// that dates before 1970 need no special case).
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, so the leap day falls at the end of the year: January and
  // February belong to the year before.
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  // Floor division into 400-year eras of 146097 days (400 * 365 + 97 leap days); the y - 399
  // corrects the truncating division for negative years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  // Day of the March-based year: March gives (153 * 0 + 2) / 5 = 0, and January gives (153 * 10 +
  // 2) / 5 = 306.
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Worked: 1970-01-01 gives y 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080; 4 *
  // 146097 + 135080 = 719468, so the subtraction makes that day 0.
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil: moves day 0 back to the era origin, splits the count into era and
// day of era, then recovers the March-based year and month before turning them back into calendar
// ones.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  // Month indices 0..9 are March to December, and 10 and 11 are January and February, which also
  // move the year forward by one.
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be in 1..12 to index the table; IsValidDateTime tests the month before it calls
  // this, by short-circuit.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Only years 1 to 9999 and no leap second; the day is bounded by the month's length, so the 29th
// of February passes only in leap years.
bool IsValidDateTime(int year, int month, int day, int hour, int minute, int second) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
         second >= 0 && second <= 59;
}

// Reads exactly `count` digits at text[pos].
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& value) {
  // Fails without reading when the digits would run past the end; no sign or blank is accepted.
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// `count` decimal digits of a value in 0..10^count-1, zero-padded.
void PutDigits(char* text, size_t pos, size_t count, int value) {
  // Fills from the right; digits beyond `count` are dropped, so the caller keeps the value in
  // range.
  for (size_t i = pos + count; i > pos; --i) {
    text[i - 1] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

std::string TwoDigits(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Pads to four digits but keeps any further digits of a longer year, which is how FormatDateTime
// writes years that WriteDateTime refuses.
std::string FourDigits(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04d", value);
  return buffer;
}

}  // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Invalid components are refused, not normalized, so month 13 or hour 24 throws.
  if (!IsValidDateTime(year, month, day, hour, minute, second)) {
    throw EConvertError("Invalid argument to date encode");
  }
  return TDateTime{DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second};
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  // Division truncates toward zero, so a negative remainder moves into the previous day: -1 gives
  // days -1 and rest 86399, the last second before the epoch.
  std::int64_t days = value.seconds / kSecondsPerDay;
  std::int64_t rest = value.seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  CivilFromDays(days, year, month, day);
  hour = static_cast<int>(rest / 3600);
  minute = static_cast<int>(rest / 60 % 60);
  second = static_cast<int>(rest % 60);
}

// Zero only exactly on a day boundary; for negative values the remainder is negative or zero, so
// the test still holds.
bool HasTimeOfDay(TDateTime value) { return value.seconds % kSecondsPerDay != 0; }

size_t WriteDateTime(TDateTime value, bool withTime, char (&text)[kDateTimeLength]) {
  int year, month, day, hour, minute, second;
  DecodeDateTime(value, year, month, day, hour, minute, second);
  // Four digits cannot hold a negative year or one past 9999, so the caller gets 0 and takes its
  // fallback.
  if (year < 0 || year > 9999) return 0;
  PutDigits(text, 0, 4, year);
  text[4] = '-';
  PutDigits(text, 5, 2, month);
  text[7] = '-';
  PutDigits(text, 8, 2, day);
  // With withTime false the time is dropped only at midnight; the array is then only partly
  // written and the returned length says how much is valid.
  if (!withTime && hour == 0 && minute == 0 && second == 0) return kDateLength;
  text[10] = ' ';
  PutDigits(text, 11, 2, hour);
  text[13] = ':';
  PutDigits(text, 14, 2, minute);
  text[16] = ':';
  PutDigits(text, 17, 2, second);
  return kDateTimeLength;
}

std::string DateTimeToStorage(TDateTime value) {
  char text[kDateTimeLength];
  const size_t length = WriteDateTime(value, true, text);
  // The fallback writes the same layout through FormatDateTime, which pads but never cuts the
  // year.
  return length > 0 ? std::string(text, length) : FormatDateTime("yyyy-mm-dd hh:nn:ss", value);
}

std::string DateTimeToString(TDateTime value) {
  char text[kDateTimeLength];
  // Date only at midnight, as WriteDateTime does with withTime false; the fallback chooses the
  // same pattern itself.
  if (const size_t length = WriteDateTime(value, false, text)) return std::string(text, length);
  int year, month, day, hour, minute, second;
  DecodeDateTime(value, year, month, day, hour, minute, second);
  return FormatDateTime(hour == 0 && minute == 0 && second == 0 ? "yyyy-mm-dd" : "yyyy-mm-dd hh:nn:ss",
                        value);
}

std::optional<TDateTime> StringToDateTime(std::string_view text) {
  // Only the lengths of the two forms pass, so a single-digit month or day fails here.
  if (text.size() != 10 && text.size() != 19) return std::nullopt;
  int year, month, day, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, 0, 4, year) || text[4] != '-' || !ReadDigits(text, 5, 2, month) || text[7] != '-' ||
      !ReadDigits(text, 8, 2, day)) {
    return std::nullopt;
  }
  if (text.size() == 19 &&
      (text[10] != ' ' || !ReadDigits(text, 11, 2, hour) || text[13] != ':' ||
       !ReadDigits(text, 14, 2, minute) || text[16] != ':' || !ReadDigits(text, 17, 2, second))) {
    return std::nullopt;
  }
  // The syntax alone lets through a month of 13 or a 30th of February; checking here returns
  // nullopt instead of letting EncodeDateTime throw.
  if (!IsValidDateTime(year, month, day, hour, minute, second)) return std::nullopt;
  return EncodeDateTime(year, month, day, hour, minute, second);
}

std::string FormatDateTime(const std::string& pattern, TDateTime value) {
  int year, month, day, hour, minute, second;
  DecodeDateTime(value, year, month, day, hour, minute, second);
  std::string result;
  size_t i = 0;
  // compare clips at the end of the pattern, so a partial token at the end simply does not match.
  auto startsWith = [&](const char* token) {
    return pattern.compare(i, std::char_traits<char>::length(token), token) == 0;
  };
  // Tokens are tried in this order at each position, and anything else, "/" and ":" included, is
  // copied as it is; "mm" is always the month, and minutes are "nn".
  while (i < pattern.size()) {
    if (startsWith("yyyy")) {
      result += FourDigits(year);
      i += 4;
    } else if (startsWith("mm")) {
      result += TwoDigits(month);
      i += 2;
    } else if (startsWith("dd")) {
      result += TwoDigits(day);
      i += 2;
    } else if (startsWith("hh")) {
      result += TwoDigits(hour);
      i += 2;
    } else if (startsWith("nn")) {
      result += TwoDigits(minute);
      i += 2;
    } else if (startsWith("ss")) {
      result += TwoDigits(second);
      i += 2;
    } else {
      result += pattern[i++];
    }
  }
  return result;
}
