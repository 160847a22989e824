// Typed values, their text forms, conversion errors and date-times.
#include <gtest/gtest.h>

#include "dbupdate/column_type.h"
#include "dbupdate/date_time.h"
#include "dbupdate/field_conversion.h"

namespace {

// EncodeDateTime throws EConvertError for an impossible date, as the 1900-02-29 check below shows.
TDateTime Date(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0) {
  return EncodeDateTime(y, m, d, hh, nn, ss);
}

TEST(TextFormTest, EveryTypeReadsBackFromItsTextForm) {
  struct Row {
    TVariant value;
    TFieldType type;
    const char* text;
  };
  // Each row is checked both ways: the value prints as its text, and that text converts back to an
  // equal value. Null prints as empty and empty reads back as null. The smallest 64-bit integer
  // and a date in 1899 also round-trip.
  const Row rows[] = {
      {std::int64_t{0}, TFieldType::ftInteger, "0"},
      {std::int64_t{-9223372036854775807 - 1}, TFieldType::ftInteger, "-9223372036854775808"},
      {0.1, TFieldType::ftFloat, "0.1"},
      {-2.5e-7, TFieldType::ftFloat, "-2.5e-07"},
      {1234567.125, TFieldType::ftFloat, "1234567.125"},
      {std::string("Internações 'x'"), TFieldType::ftString, "Internações 'x'"},
      {true, TFieldType::ftBoolean, "True"},
      {false, TFieldType::ftBoolean, "False"},
      {Date(2006, 3, 1), TFieldType::ftDateTime, "2006-03-01"},
      {Date(1899, 12, 30, 23, 59, 58), TFieldType::ftDateTime, "1899-12-30 23:59:58"},
      {TVariant{}, TFieldType::ftInteger, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(VariantToString(row.value), row.text);
    EXPECT_EQ(ConvertToFieldType(std::string(row.text), row.type), row.value);
  }
}

TEST(ConversionTest, ValuesConvertToTheColumnType) {
  struct Row {
    TVariant value;
    TFieldType type;
    TVariant expected;
  };
  // Text is parsed, and numbers are widened or narrowed when whole. Booleans take -1 and 0, s and
  // N, and TRUE. 3.0 becomes integer 3, while 1.5 fails in the next test.
  const Row rows[] = {
      {std::string("42"), TFieldType::ftInteger, std::int64_t{42}},
      {std::string("+7"), TFieldType::ftInteger, std::int64_t{7}},
      {3.0, TFieldType::ftInteger, std::int64_t{3}},
      {true, TFieldType::ftInteger, std::int64_t{1}},
      {std::int64_t{5}, TFieldType::ftFloat, 5.0},
      {std::string("1e3"), TFieldType::ftFloat, 1000.0},
      {std::int64_t{207}, TFieldType::ftString, std::string("207")},
      {Date(2006, 3, 1, 10, 20, 30), TFieldType::ftString, std::string("2006-03-01 10:20:30")},
      {std::string("2006-03-01"), TFieldType::ftDateTime, Date(2006, 3, 1)},
      {std::int64_t{-1}, TFieldType::ftBoolean, true},
      {std::int64_t{0}, TFieldType::ftBoolean, false},
      {std::string("s"), TFieldType::ftBoolean, true},
      {std::string("N"), TFieldType::ftBoolean, false},
      {std::string("TRUE"), TFieldType::ftBoolean, true},
      {std::string("-1"), TFieldType::ftBoolean, true},
      // An empty text is null in every type but text.
      {std::string(""), TFieldType::ftInteger, TVariant{}},
      {std::string(""), TFieldType::ftDateTime, TVariant{}},
      {std::string(""), TFieldType::ftString, std::string("")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(VariantToString(row.value));
    EXPECT_EQ(ConvertToFieldType(row.value, row.type), row.expected);
  }
}

TEST(ConversionTest, ValuesATypeCannotTakeNameTheValueAndTheType) {
  struct Row {
    TVariant value;
    TFieldType type;
    const char* message;
  };
  // Each message quotes the value in its text form and names the target type. Failures cover
  // leading blanks, overflow, a fraction, a decimal comma, infinity, a day past the month's end,
  // the mm/dd/yyyy shape, a bare day count and 'Sim'.
  const Row rows[] = {
      {std::string("abc"), TFieldType::ftInteger, "'abc' is not a valid integer value"},
      {std::string("315b"), TFieldType::ftInteger, "'315b' is not a valid integer value"},
      {std::string(" 12"), TFieldType::ftInteger, "' 12' is not a valid integer value"},
      {std::string("99999999999999999999"), TFieldType::ftInteger,
       "'99999999999999999999' is not a valid integer value"},
      {1.5, TFieldType::ftInteger, "'1.5' is not a valid integer value"},
      {std::string("x"), TFieldType::ftFloat, "'x' is not a valid floating point value"},
      {std::string("1,5"), TFieldType::ftFloat, "'1,5' is not a valid floating point value"},
      {std::string("inf"), TFieldType::ftFloat, "'inf' is not a valid floating point value"},
      {std::string("x"), TFieldType::ftDateTime, "'x' is not a valid date and time"},
      {std::string("2006-02-30"), TFieldType::ftDateTime, "'2006-02-30' is not a valid date and time"},
      {std::string("03/01/2006"), TFieldType::ftDateTime, "'03/01/2006' is not a valid date and time"},
      {std::int64_t{38777}, TFieldType::ftDateTime, "'38777' is not a valid date and time"},
      {std::string("x"), TFieldType::ftBoolean, "'x' is not a valid boolean value"},
      {std::string("Sim"), TFieldType::ftBoolean, "'Sim' is not a valid boolean value"},
      {Date(2006, 3, 1), TFieldType::ftInteger, "'2006-03-01' is not a valid integer value"},
  };
  for (const Row& row : rows) {
    try {
      ConvertToFieldType(row.value, row.type);
      ADD_FAILURE() << "no error for " << row.message;
    } catch (const EConvertError& error) {
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

TEST(ConversionTest, NullReadsAsZeroFalseAndEmpty) {
  // A null read through any typed accessor gives that type's empty value instead of throwing. For
  // a date that is a default-constructed TDateTime.
  const TVariant null;
  EXPECT_EQ(VariantToString(null), "");
  EXPECT_EQ(VariantToInteger(null), 0);
  EXPECT_EQ(VariantToFloat(null), 0.0);
  EXPECT_FALSE(VariantToBoolean(null));
  EXPECT_EQ(VariantToDateTime(null), TDateTime{});
  EXPECT_FALSE(VariantToBoolean(std::string()));  // a text column's empty text, as null
}

TEST(DateTimeTest, TextFormsAndPatterns) {
  const TDateTime march = Date(2006, 3, 1);
  // The storage form always carries the time, while DateTimeToString drops a midnight time. In
  // patterns, nn is minutes and mm is the month.
  EXPECT_EQ(DateTimeToStorage(march), "2006-03-01 00:00:00");
  EXPECT_EQ(DateTimeToString(march), "2006-03-01");
  EXPECT_EQ(FormatDateTime("mm/dd/yyyy", march), "03/01/2006");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", Date(2024, 2, 29, 7, 5, 9)), "29/02/2024 07:05:09");
  // seconds counts from 1970-01-01 00:00:00. 2006-03-01 is 36×365+9 leap days+59 = 13208 days
  // later, and 13208 × 86400 = 1141171200. One second before that epoch is -1.
  EXPECT_EQ(march.seconds, 1141171200);
  EXPECT_EQ(Date(1970, 1, 1).seconds, 0);
  EXPECT_EQ(Date(1969, 12, 31, 23, 59, 59).seconds, -1);

  int y, m, d, hh, nn, ss;
  DecodeDateTime(Date(1900, 2, 28, 12, 0, 1), y, m, d, hh, nn, ss);
  EXPECT_EQ((std::vector<int>{y, m, d, hh, nn, ss}), (std::vector<int>{1900, 2, 28, 12, 0, 1}));
  // 1900 is not a leap year, so the 28th is its last February day and the 29th throws.
  EXPECT_THROW(Date(1900, 2, 29), EConvertError);
}

TEST(DateTimeTest, OnlyTheTwoStoredShapesAreRead) {
  // Only yyyy-mm-dd and yyyy-mm-dd hh:nn:ss with zero-padded fields are read. A T separator, hour
  // 24, missing seconds, unpadded fields, an empty text and the packed form all give no value
  // instead of throwing.
  const char* valid[] = {"2006-03-01", "2006-03-01 00:00:00", "2000-02-29 23:59:59", "0001-01-01"};
  const char* invalid[] = {"2006-3-1",
                           "2006-03-01T00:00:00",
                           "2006-03-01 24:00:00",
                           "2006-13-01",
                           "1900-02-29",
                           "2006-03-01 00:00",
                           "",
                           "20060301"};
  for (const char* text : valid) EXPECT_TRUE(StringToDateTime(text).has_value()) << text;
  for (const char* text : invalid) EXPECT_FALSE(StringToDateTime(text).has_value()) << text;
}

TEST(ColumnTypeTest, DeclaredTypesMapToFieldTypes) {
  struct Row {
    const char* declared;
    TFieldType type;
  };
  // Listed type words match without regard to case. MEMO and LONGTEXT are text, CURRENCY and Money
  // get their own type, and BIT, YesNo and LOGICAL are boolean.
  const Row rows[] = {
      {"INTEGER", TFieldType::ftInteger},
      {"int", TFieldType::ftInteger},
      {"Long", TFieldType::ftInteger},
      {"COUNTER", TFieldType::ftInteger},
      {"AUTOINCREMENT", TFieldType::ftInteger},
      {"BYTE", TFieldType::ftInteger},
      {"VARCHAR(20)", TFieldType::ftString},
      {"char(1)", TFieldType::ftString},
      {"MEMO", TFieldType::ftString},
      {"LONGTEXT", TFieldType::ftString},
      {"CURRENCY", TFieldType::ftCurrency},
      {"NUMERIC(10,2)", TFieldType::ftFloat},
      {"single", TFieldType::ftFloat},
      {"Money", TFieldType::ftCurrency},
      {"DATETIME", TFieldType::ftDateTime},
      {"date", TFieldType::ftDateTime},
      {"TIME", TFieldType::ftDateTime},
      {"BIT", TFieldType::ftBoolean},
      {"YesNo", TFieldType::ftBoolean},
      {"LOGICAL", TFieldType::ftBoolean},
      // Outside the list: the engine's affinity words, else text.
      {"BIGINT", TFieldType::ftInteger},
      {"NVARCHAR(5)", TFieldType::ftString},
      {"DOUBLE PRECISION", TFieldType::ftFloat},
      {"BLOB", TFieldType::ftString},
      {"", TFieldType::ftString},
  };
  for (const Row& row : rows) EXPECT_EQ(FieldTypeFromDeclared(row.declared), row.type) << row.declared;
  // A null declared type, like an empty one, falls to text.
  EXPECT_EQ(FieldTypeFromDeclared(nullptr), TFieldType::ftString);
}

}  // namespace
