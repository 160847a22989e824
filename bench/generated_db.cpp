/*
 * Builds the installed test database by running generated SQL through the engine, and counts its
 * rows afterwards. CreateDatabaseFile receives the schema file and the system rows. Each table is
 * then filled by one INSERT ... SELECT over a recursive counter, joined with the rows of a table
 * filled earlier. The steps must keep their order: plans and communiqués read operators,
 * readjustments read communiqués, and items read readjustments.
 */
#include "generated_db.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "dbupdate/app_db.h"
#include "dbupdate/db_create.h"
#include "raw_engine.h"

namespace {

std::string ReadText(const std::string& path) {
  // Binary mode keeps the schema text byte for byte.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The installed application is 3.0.2, so a transmitted communiqué keeps
// its own stamp and every case of the stamp rule shows up.
const char* const kSystemRows = R"(
INSERT INTO TA_SISTEMA (DE_VERSAO_BANCO, DE_VERSAO_SISTEMA) VALUES ('3.0.0', '3.0.2');
INSERT INTO TA_ITEM_DESP_ASST (CD_ITEM_DESP_ASST, DE_ITEM_DESP_ASST) VALUES
  (2, 'Consultas'), (3, 'Exames simples'), (4, 'Exames complexos'), (5, 'Terapias'),
  (6, 'Internações'), (7, 'Outros atendimentos ambulatoriais'), (16, 'Demais despesas');
)";

// Operator i gets the registration printf('%06d', 300000 + i * 37), which rises with i: i = 1
// gives "300037" and i = 2 gives "300074".
std::string Operators(int count) {
  return "INSERT INTO TB_OPERADORA (NR_REGS_OPER, DE_RAZAO_SOCIAL, NR_CNPJ) "
         "WITH RECURSIVE o(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM o WHERE i < " +
         std::to_string(count) +
         ") SELECT printf('%06d', 300000 + i * 37), 'Operadora ' || i || ' Assistência Médica Ltda', "
         "printf('%02d.%03d.%03d/0001-%02d', i % 100, i % 1000, (i * 7) % 1000, i % 97) FROM o";
}

// One plan in 17 has the filler registration.
const char* const kPlans =
    "INSERT INTO TB_PLANO_REAJUSTE (NR_REGS_OPER, SEQ_PLANO, NR_REG_PLANO, DE_PLANO) "
    "WITH RECURSIVE p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < 200) "
    "SELECT o.NR_REGS_OPER, p.i, CASE WHEN p.i % 17 = 0 THEN '999999999' "
    "ELSE printf('4%08d', o.rowid * 1000 + p.i) END, 'Plano ' || p.i "
    "FROM TB_OPERADORA o, p ORDER BY o.NR_REGS_OPER, p.i";

// Monthly communiqués; the stamps cover every case of the stamp rule
// (kept, normalised, unknown, null) and a quarter are not transmitted.
const char* const kComunicados =
    "INSERT INTO TB_COMUNICADO (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, DT_COMUNICADO, IN_TRANSMITIDO, "
    "VERSAO_ZEB) "
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100) "
    "SELECT o.NR_REGS_OPER, datetime('2000-01-01', '+' || (c.i - 1) || ' months'), c.i, "
    "datetime('2000-01-01', '+' || (c.i - 1) || ' months', '-15 days'), "
    "CASE WHEN c.i % 13 = 0 THEN NULL WHEN c.i % 4 = 0 THEN 0 ELSE 1 END, "
    "CASE c.i % 10 WHEN 0 THEN '2.0.7' WHEN 1 THEN '3.0.0' WHEN 2 THEN '300' WHEN 3 THEN '3.0.1' "
    "WHEN 4 THEN '311' WHEN 5 THEN '3.1.1' WHEN 6 THEN '3.1.5' WHEN 7 THEN NULL WHEN 8 THEN '3.15' "
    "ELSE '3.1.2' END "
    "FROM TB_OPERADORA o, c ORDER BY o.NR_REGS_OPER, c.i";

// 14 plans per communiqué; the four columns the rule fills are mixed.
const char* const kReajustes =
    "INSERT INTO TB_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE, "
    "PC_REAJUSTE, "
    "CD_MOTIVO_REAJUSTE, LG_INT_FRANQ_COPART, PC_REAJ_COPART_FRANQ, CD_PLANO_OPER) "
    "WITH RECURSIVE r(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM r WHERE i < 13), "
    "k AS (SELECT c.NR_REGS_OPER AS op, c.DT_INIC_VIGN AS dt, c.SEQ_COMUNICADO AS seq, "
    "(c.rowid - 1) * 14 + r.i AS n, ((c.SEQ_COMUNICADO - 1) * 14 + r.i) % 200 + 1 AS plan "
    "FROM TB_COMUNICADO c, r) "
    "SELECT op, dt, seq, plan, 1, 5 + (n % 1000) / 100.0, "
    "CASE n % 5 WHEN 0 THEN 0 WHEN 1 THEN NULL ELSE n % 3 + 1 END, "
    "CASE WHEN n % 11 = 0 THEN NULL WHEN n % 6 = 0 THEN 'N' ELSE 'S' END, "
    "CASE WHEN n % 9 = 0 THEN NULL ELSE n % 20 END, "
    "CASE WHEN n % 3 = 0 THEN NULL ELSE 'P-' || plan END "
    "FROM k ORDER BY op, dt, seq, plan";

// The 15 codes the update keeps; every fifth readjustment lacks one, every
// seventh has one replaced by a code the update drops.
const char* const kItems =
    "INSERT INTO TB_ITEM_DESP_REAJUSTE (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE, "
    "CD_ITEM_DESP_ASST, VL_FRANQUIA_ITEM, PC_FRANQUIA_ITEM, TX_OBSERVACAO) "
    "WITH codes(j, code) AS (VALUES (0, 6), (1, 3), (2, 4), (3, 2), (4, 5), (5, 37), (6, 34), (7, 16), "
    "(8, 20), (9, 21), (10, 22), (11, 38), (12, 23), (13, 35), (14, 7)) "
    "SELECT r.NR_REGS_OPER, r.DT_INIC_VIGN, r.SEQ_COMUNICADO, r.SEQ_PLANO, r.SEQ_REAJUSTE, "
    "CASE WHEN r.rowid % 7 = 0 AND c.j = 3 THEN (CASE r.rowid % 4 WHEN 0 THEN 1 WHEN 1 THEN 8 WHEN 2 THEN 24 "
    "ELSE 36 END) ELSE c.code END, "
    "(r.rowid * 31 + c.j * 7) % 500 + 0.5, (r.rowid + c.j) % 50, "
    "CASE WHEN (r.rowid + c.j) % 40 = 0 THEN 'Observação do item ' || c.code END "
    "FROM TB_REAJUSTE r, codes c WHERE NOT (r.rowid % 5 = 0 AND c.j = r.rowid % 15) "
    "ORDER BY r.rowid, c.j";

}  // namespace

void GenerateInstalledDatabase(const std::string& path, int operators) {
  if (operators < 1) throw std::runtime_error("--operators must be at least 1");
  // The file is created with the application's password before it is opened raw, since RawDatabase
  // only opens files that already exist.
  CreateDatabaseFile(path, kAppDbPassword, {ReadText(std::string(ZEB_DB_DIR) + "/schema.sql"), kSystemRows});
  RawDatabase db(path);
  // A negative cache_size counts KiB, so this is 64 MiB; with no journal and no syncing, the
  // set-up insert costs as little as the engine allows.
  db.Exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF; PRAGMA cache_size = -65536");
  db.Exec("BEGIN");
  // Operators come first because every later step joins TB_OPERADORA or a table filled from it.
  db.Exec(Operators(operators));
  // Plans wrap at 200 in the readjustment step: ((seq - 1) * 14 + r) % 200 + 1 gives communiqué 15
  // the plans 197 to 200 and then 1 to 10. In the items step, readjustment rowid 35 is a multiple
  // of 5, so the code at j = 35 % 15 = 5 is left out. It is also a multiple of 7, so j = 3 takes
  // code 36 (35 % 4 = 3). That leaves it 14 items.
  for (const char* step : {kPlans, kComunicados, kReajustes, kItems}) db.Exec(step);
  db.Exec("COMMIT");
}

std::int64_t CountTransferredRows(const std::string& path) {
  RawDatabase db(path);
  std::int64_t rows = 0;
  // count(*) of each table, summed in the order of kTransferredTables.
  for (const char* table : kTransferredTables)
    rows += db.Scalar(std::string("SELECT count(*) FROM ") + table);
  return rows;
}
