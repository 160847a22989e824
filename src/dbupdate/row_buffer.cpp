#include "dbupdate/row_buffer.h"

#include "dbupdate/field_conversion.h"

namespace {

bool InFormOf(const TVariant& value, TFieldType type) {
  switch (type) {
    case TFieldType::ftString:
      return std::holds_alternative<std::string>(value);
    case TFieldType::ftInteger:
      return std::holds_alternative<std::int64_t>(value);
    case TFieldType::ftFloat:
      return std::holds_alternative<double>(value);
    case TFieldType::ftCurrency:
      return false;  // every amount is rounded to the fixed point
    case TFieldType::ftDateTime:
      return std::holds_alternative<TDateTime>(value);
    case TFieldType::ftBoolean:
      return std::holds_alternative<bool>(value);
  }
  return false;
}

}  // namespace

void RowBuffer::Write(int index, const TVariant& value, TFieldType type) {
  TVariant& slot = values_[static_cast<size_t>(index)];
  // A value already in the column's own form (a copied column, mostly)
  // needs no conversion.
  if (InFormOf(value, type)) slot = value;
  else slot = ConvertToFieldType(value, type);
  written_[static_cast<size_t>(index)] = 1;
}
