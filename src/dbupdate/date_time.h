#pragma once
// Date-time text forms and conversions.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dbupdate/db_types.h"

TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second);

bool HasTimeOfDay(TDateTime value);

// "YYYY-MM-DD HH:MM:SS", the stored form (always with the time).
std::string DateTimeToStorage(TDateTime value);
// The same text written into `text` without allocating: the stored form, or
// with `withTime` false the DateTimeToString form. Returns its length, or 0
// for a year outside 0..9999, which takes more than four digits.
inline constexpr size_t kDateLength = 10;
inline constexpr size_t kDateTimeLength = 19;
size_t WriteDateTime(TDateTime value, bool withTime, char (&text)[kDateTimeLength]);
// "YYYY-MM-DD", plus " HH:MM:SS" when there is a time of day.
std::string DateTimeToString(TDateTime value);
// Reads "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"; nullopt for anything else.
std::optional<TDateTime> StringToDateTime(std::string_view text);
// Delphi-style pattern: "yyyy", "mm", "dd", "hh", "nn", "ss"; "/" is the
// date separator, which is always "/" here.
std::string FormatDateTime(const std::string& pattern, TDateTime value);
