// zeb-db: creates, reads and changes application databases for the tests,
// the demo media and support staff.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "dbupdate/db_create.h"

namespace {

constexpr const char* kUsage =
    "usage: zeb-db [--password=TEXT] COMMAND FILE ...\n"
    "  create FILE SCHEMA.sql [MORE.sql...]  new encrypted database from SQL files, run in order\n"
    "  query FILE \"STATEMENT\"                 rows tab-separated, header first, null as \\N\n"
    "  exec FILE \"STATEMENT\"                  statements that return no rows\n"
    "  tables FILE                           user tables and views\n"
    "The password defaults to the application's.\n";

struct Arguments {
  std::string password = kAppDbPassword;
  std::vector<std::string> words;
};

Arguments ParseArguments(int argc, char** argv) {
  Arguments arguments;
  const std::string passwordOption = "--password=";
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // --password= is taken wherever it appears, with the last one winning; every other word
    // becomes positional, so an unknown option such as "--foo" ends up reported as an unknown
    // command.
    if (word.rfind(passwordOption, 0) == 0) arguments.password = word.substr(passwordOption.size());
    else arguments.words.push_back(word);
  }
  return arguments;
}

// Quotes a value for the connection string; a doubled quote stands for one.
std::string Quoted(const std::string& value) {
  std::string quoted = "\"";
  for (char c : value) {
    // Each quote is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string ConnectionStringOf(const std::string& file, const std::string& password) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Quoted(file) +
         ";Jet OLEDB:Database Password=" + Quoted(password) + ";Persist Security Info=False";
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // Throws runtime_error rather than invalid_argument, so main reports the file without printing
  // the usage.
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tabs, line breaks and backslashes inside values are escaped, so that
// every row is one line and \N stays unambiguous.
std::string Escaped(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    // Backslashes are doubled first, so a value that is literally \N prints as \\N and only nulls
    // print as \N.
    if (c == '\\') escaped += "\\\\";
    else if (c == '\t') escaped += "\\t";
    else if (c == '\n') escaped += "\\n";
    else if (c == '\r') escaped += "\\r";
    else escaped += c;
  }
  return escaped;
}

void PrintRows(TADOQuery& query) {
  // The header line of field names comes first and is printed even when no rows follow.
  for (int i = 0; i < query.FieldCount(); ++i)
    std::cout << (i > 0 ? "\t" : "") << Escaped(query.Fields(i).FieldName());
  std::cout << '\n';
  for (; !query.Eof(); query.Next()) {
    for (int i = 0; i < query.FieldCount(); ++i) {
      TField& field = query.Fields(i);
      std::cout << (i > 0 ? "\t" : "") << (field.IsNull() ? "\\N" : Escaped(field.AsString()));
    }
    std::cout << '\n';
  }
}

int Run(const Arguments& arguments) {
  const std::vector<std::string>& words = arguments.words;
  // Every command needs at least a command word and a file.
  if (words.size() < 2) throw std::invalid_argument("missing command or file");
  const std::string& command = words[0];
  const std::string& file = words[1];
  if (command == "create") {
    // create builds the file directly and never opens a connection.
    if (words.size() < 3) throw std::invalid_argument("create needs at least one SQL file");
    std::vector<std::string> scripts;
    for (size_t i = 2; i < words.size(); ++i) scripts.push_back(ReadFile(words[i]));
    CreateDatabaseFile(file, arguments.password, scripts);
    return 0;
  }
  TADOConnection connection;
  connection.LoginPrompt = false;
  connection.ConnectionString = ConnectionStringOf(file, arguments.password);
  // Each command takes an exact word count: tables only the file, query and exec one statement
  // each; any other count falls to the error branch.
  if (command == "tables" && words.size() == 2) {
    std::vector<std::string> names;
    connection.GetTableNames(names, false);
    for (const std::string& name : names) std::cout << name << '\n';
  } else if (command == "query" && words.size() == 3) {
    TADOQuery query(&connection);
    query.SQL.Add(words[2]);
    query.Open();
    PrintRows(query);
  } else if (command == "exec" && words.size() == 3) {
    // exec prints nothing on success.
    connection.Execute(words[2]);
  } else {
    throw std::invalid_argument("unknown command or wrong number of arguments: " + command);
  }
  connection.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments arguments = ParseArguments(argc, argv);
  try {
    return Run(arguments);
  } catch (const std::invalid_argument& error) {
    std::cerr << "zeb-db: " << error.what() << '\n' << kUsage;
  } catch (const std::exception& error) {
    std::cerr << "zeb-db: " << error.what() << '\n';
  }
  return 1;
}
