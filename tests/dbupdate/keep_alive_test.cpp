// The keep-alive hook runs inside engine calls: a slot it runs that touches
// the database is refused instead of re-entering the running statement.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <thread>

#include "db_test_support.h"
#include "platform/keep_alive.h"

namespace {

// Enough pages that one engine call reads many of them.
const char* const kBigTable =
    "CREATE TABLE BIG (A INTEGER, B TEXT);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
    " INSERT INTO BIG SELECT i, hex(randomblob(100)) FROM n;";

class KeepAliveTest : public DbTest {
 protected:
  // The shell's hook: every pending event but the user's input.
  void SetUp() override {
    platform::SetKeepAliveHook([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
  }
  void TearDown() override { platform::SetKeepAliveHook({}); }
};

TEST_F(KeepAliveTest, ATimerSlotTouchingTheDatabaseDuringALongEngineCallIsRefused) {
  const std::string path = MakeDatabase("ZEB.mdb", kBigTable);
  TADOConnection connection;
  Configure(connection, path);
  connection.Open();
  bool slotRan = false;
  std::string refusal;
  QTimer::singleShot(0, [&] {
    slotRan = true;
    try {
      Rows(connection, "SELECT A FROM BIG WHERE A = 1");
    } catch (const EDatabaseError& error) {
      refusal = error.what();
    }
  });
  // The hook runs at most every few milliseconds: let the interval pass so
  // that it runs at the long call's first page read.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  const std::vector<std::string> counted =
      Rows(connection, "SELECT COUNT(*) FROM BIG WHERE B LIKE '%ZZZ%Q%'");

  EXPECT_TRUE(slotRan) << "the hook did not run during the long call";
  EXPECT_EQ(refusal, "The database was called from inside the keep-alive hook, during another database call");
  EXPECT_EQ(counted, std::vector<std::string>{"0"});
  EXPECT_EQ(Rows(connection, "SELECT A FROM BIG WHERE A = 1"), std::vector<std::string>{"1"})
      << "outside the hook the same call runs";
}

}  // namespace
