// Every table, view, sequence, routine and column that the module's statements
// name (erpdb/objects.txt) exists in the template database with that kind.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pg_session.h"
#include "testdb.h"

namespace {

// One entry of the list. The schema stays empty when the name has no dot, and the kind is the raw
// text of the file, so neither is known to be valid until the first test has checked it.
struct NamedObject {
    std::string schema;
    std::string name;  // table.column for columns
    std::string kind;
    int line = 0;
};

// Splits each entry at its first dot only, so a column keeps its table: "s.t.c column" becomes
// schema "s", name "t.c" and kind "column". A missing word leaves its field empty rather than
// stopping the read, which leaves the reporting to the tests.
std::vector<NamedObject> readObjectList() {
    std::istringstream in(erpdbtest::readFile(std::string(ERPDB_DIR) + "/objects.txt"));
    std::vector<NamedObject> list;
    std::string line;
    // Skipped lines are counted too, so the stored number is the one an editor shows for the file.
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string qualified, kind, extra;
        words >> qualified >> kind >> extra;
        const auto dot = qualified.find('.');
        NamedObject o;
        o.schema = dot == std::string::npos ? "" : qualified.substr(0, dot);
        o.name = dot == std::string::npos ? qualified : qualified.substr(dot + 1);
        o.kind = kind + extra;  // a third word makes the kind unknown
        o.line = n;
        list.push_back(o);
    }
    return list;
}

// 1 when the object exists with the kind; the column kind takes "table.column".
const char* const kExistsSql = R"(
    select case $3
        when 'table' then exists (select 1 from pg_catalog.pg_class c
                                   join pg_catalog.pg_namespace n on n.oid = c.relnamespace
                                  where n.nspname = $1 and c.relname = $2 and c.relkind in ('r', 'p'))
        when 'view' then exists (select 1 from pg_catalog.pg_class c
                                  join pg_catalog.pg_namespace n on n.oid = c.relnamespace
                                 where n.nspname = $1 and c.relname = $2 and c.relkind in ('v', 'm'))
        when 'sequence' then exists (select 1 from pg_catalog.pg_class c
                                      join pg_catalog.pg_namespace n on n.oid = c.relnamespace
                                     where n.nspname = $1 and c.relname = $2 and c.relkind = 'S')
        when 'function' then exists (select 1 from pg_catalog.pg_proc p
                                      join pg_catalog.pg_namespace n on n.oid = p.pronamespace
                                     where n.nspname = $1 and p.proname = $2 and p.prokind = 'f')
        when 'column' then exists (select 1 from pg_catalog.pg_attribute a
                                    join pg_catalog.pg_class c on c.oid = a.attrelid
                                    join pg_catalog.pg_namespace n on n.oid = c.relnamespace
                                   where n.nspname = $1 and c.relname = split_part($2, '.', 1)
                                     and a.attname = split_part($2, '.', 2) and a.attnum > 0
                                     and not a.attisdropped)
        else false end::int)";

}  // namespace

// The checks go on after a failure, so one run reports every bad entry with its line.
TEST(ErpObjects, listIsWellFormedAndCoversEveryKind) {
    const auto list = readObjectList();
    const std::set<std::string> kinds{"table", "view", "sequence", "function", "column"};
    std::set<std::string> seen;
    std::set<std::string> names;
    for (const auto& o : list) {
        SCOPED_TRACE("objects.txt line " + std::to_string(o.line));
        // Only the start is compared: "nimbo_ven" passes, while an entry without a schema fails.
        EXPECT_TRUE(o.schema.rfind("nimbo", 0) == 0) << o.schema;
        EXPECT_EQ(kinds.count(o.kind), 1u) << o.kind;
        // The kind is not part of the key, so one name listed under two kinds also counts as a
        // duplicate.
        EXPECT_TRUE(names.insert(o.schema + "." + o.name).second) << "listed twice: " << o.name;
        seen.insert(o.kind);
    }
    // Equality works both ways: a kind that no entry uses fails here, and so does an unknown one.
    EXPECT_EQ(seen, kinds);
    EXPECT_GT(list.size(), 100u);
}

TEST(ErpObjects, everyNamedObjectExistsInTheTemplateWithItsKind) {
    testsupport::TestDatabase db("erpdb_obj");
    erpdbtest::PgSession pg(db.conninfo());
    for (const auto& o : readObjectList()) {
        // The query casts its boolean to int, so a missing object or an unknown kind reads "0".
        // Names are compared with the catalog as they are, case included, so the list must spell
        // them as the server stores them.
        EXPECT_EQ(pg.value(kExistsSql, {o.schema, o.name, o.kind}), "1")
            << o.schema << "." << o.name << " " << o.kind << " (objects.txt line " << o.line << ")";
    }
}
