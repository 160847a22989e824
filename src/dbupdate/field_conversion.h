#pragma once
// Conversions between typed values, their text forms and the column types,
// with the conversion errors the callers show ("'abc' is not a valid
// integer value").
#include <cstdint>
#include <string>

#include "dbupdate/db_types.h"

// Text forms: null "", integers in decimal, floating point in the shortest
// form that reads back to the same value, booleans "True"/"False",
// date-times as DateTimeToString. Each reads back to the same value.
std::string VariantToString(const TVariant& value);

// Text readers; each throws EConvertError naming the text.
std::int64_t TextToInteger(const std::string& text);
double TextToFloat(const std::string& text);
TDateTime TextToDateTime(const std::string& text);
// "True"/"False", "S"/"N" (the application's flag letters), or an integer
// (0 false, anything else true); letter case ignored. The empty text, the
// text form of null, is false.
bool TextToBoolean(const std::string& text);

// An amount of a CURRENCY or MONEY column: the value as a fixed point of
// four decimals (the old engine kept it as a 64-bit count of ten-thousandths),
// rounded half to even: 12.345678 gives 12.3457, 0.1 + 0.2 gives 0.3.
// Outside +-922,337,203,685,477.5807 (or not a number) it throws
// EConvertError "'<value>' is not a valid currency value".
double RoundCurrency(double value);

// Null reads as 0, 0.0, false and the zero date-time.
std::int64_t VariantToInteger(const TVariant& value);
double VariantToFloat(const TVariant& value);
// RoundCurrency of the value read as a number; the error names the value.
double VariantToCurrency(const TVariant& value);
bool VariantToBoolean(const TVariant& value);
TDateTime VariantToDateTime(const TVariant& value);

// The value in the column type's own form. An empty text becomes null in
// every type but text; a value the type cannot take throws EConvertError.
TVariant ConvertToFieldType(TVariant value, TFieldType type);

bool IsNullValue(const TVariant& value);
