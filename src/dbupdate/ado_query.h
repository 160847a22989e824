#pragma once
// TADOQuery and TField: a streamed result of one statement, with rows that
// can be appended or edited when the statement reads one table.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbupdate/db_types.h"

class TADOConnection;
class TADOQuery;

// The SQL lines of a query; any change closes the query.
class TSQLStrings {
 public:
  explicit TSQLStrings(TADOQuery& owner) : owner_(owner) {}
  void Clear();
  void Add(const std::string& line);
  std::string Text() const;  // lines joined by "\n"
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  TADOQuery& owner_;
  std::vector<std::string> lines_;
};

class TField {
 public:
  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }

  bool IsNull() const;
  // Null reads as "", 0, 0.0, false; AsDateTime of null is 0.
  std::string AsString() const;
  std::int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  TVariant AsVariant() const;

  // Writes convert to the column's own type; a value it cannot take throws
  // EConvertError ("'abc' is not a valid integer value"). Only while the
  // query is appending or editing a row.
  void SetAsString(const std::string& value);
  void SetAsInteger(std::int64_t value);
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);
  void SetAsDateTime(TDateTime value);
  void SetAsVariant(const TVariant& value);
  void Clear();  // stores null

 private:
  friend class QueryColumns;  // makes the fields of a result
  TField(TADOQuery& query, int index, std::string name, TFieldType type)
      : query_(query), index_(index), name_(std::move(name)), type_(type) {}
  TADOQuery& query_;
  int index_;
  std::string name_;
  TFieldType type_;
};

class TADOQuery {
 public:
  explicit TADOQuery(TADOConnection* connection = nullptr);
  ~TADOQuery();  // closes; never throws
  TADOQuery(const TADOQuery&) = delete;
  TADOQuery& operator=(const TADOQuery&) = delete;

  TADOConnection* Connection = nullptr;
  TSQLStrings SQL{*this};

  // Runs the statement (Jet forms translated) and stands on the first row.
  void Open();
  void Close();  // harmless when closed; a pending Append is discarded
  bool Active() const;

  void First();
  void Next();
  bool Eof() const;

  int FieldCount() const;
  TField& Fields(int index);
  // Case-insensitive; throws EDatabaseError naming the field when absent.
  // A view of the name, so that a literal makes no text of its own.
  TField& FieldByName(std::string_view name);
  TField* FindField(std::string_view name);

  // keys joined by ";", values in that order; exact match, no options.
  // True makes the first match the current row. Built on an index made once
  // per opened result and key list.
  bool Locate(const std::string& keys, const std::vector<TVariant>& values);

  // Only for a statement that reads one table; a join throws EDatabaseError.
  void Append();
  void Edit();
  void Post();  // stores the row; later queries on the connection see it
  // On a row being appended: discards it. On a stored row: deletes it;
  // the row that followed becomes current.
  void Delete();
  void Cancel();

 private:
  friend class TField;
  friend class TSQLStrings;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
