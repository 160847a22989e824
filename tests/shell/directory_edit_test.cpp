// Where the folder chooser of the directory edit starts.
#include "shell/directory_edit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The rows trace the order of choice: an existing text wins. An empty text falls back to an
// existing initialDir, kept with its trailing slash. Anything else gives "/", which includes a
// missing text even when initialDir exists.
TEST(BrowseStartFolder, TextThenInitialDirThenRoot) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const std::string existing = temp.path().toStdString();
  const std::string missing = existing + "/missing";
  struct Row {
    std::string text, initialDir, expected;
  };
  const Row rows[] = {
      {existing, missing, existing},
      {"", existing + "/", existing + "/"},
      {"", missing, "/"},
      {missing, existing, "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text + " | " + row.initialDir);
    EXPECT_EQ(BrowseStartFolder(row.text, row.initialDir), row.expected);
  }
}

}  // namespace
