/*
 * Feeds parseNamedParameters() a table of SQL texts, with no database, and compares both the
 * rewritten text and the list of names. Each :name becomes $n, where n is the place of its first
 * use, and names[n - 1] keeps the spelling of that use.
 */
#include <gtest/gtest.h>

#include "platform/db/query.h"

using platform::db::parseNamedParameters;

TEST(NamedParameters, tableOfTrickySql) {
    struct Case {
        const char* sql;
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"select * from t where a = :a and b = :B",
         "select * from t where a = $1 and b = $2",
         {"a", "B"}},
        // the same name twice, in any case, is one parameter
        {"where x = :Empresa or y = :EMPRESA", "where x = $1 or y = $1", {"Empresa"}},
        // casts, assignments and literals with colons are left alone
        {"select :d::date, '12:30:00', x := 1", "select $1::date, '12:30:00', x := 1", {"d"}},
        {"select 'it''s :not' || :yes", "select 'it''s :not' || $1", {"yes"}},
        {"select E'a\\':b' , :c", "select E'a\\':b' , $1", {"c"}},
        {"select \":x\" from t where k=:k", "select \":x\" from t where k=$1", {"k"}},
        {"-- comment :no\nselect :yes", "-- comment :no\nselect $1", {"yes"}},
        {"/* :no /* nested :no */ :no */ select :yes",
         "/* :no /* nested :no */ :no */ select $1",
         {"yes"}},
        {"do $body$ begin v := :no; end $body$; select :p",
         "do $body$ begin v := :no; end $body$; select $1",
         {"p"}},
        {"select nimbo.pkg_erro_mensagem_erro(:1) mensagem",
         "select nimbo.pkg_erro_mensagem_erro($1) mensagem",
         {"1"}},
        {"select to_char(sysdate,'hh24:mi') , :a1_b",
         "select to_char(sysdate,'hh24:mi') , $1",
         {"a1_b"}},
        {"select a : b", "select a : b", {}},
    };
    for (const auto& c : cases) {
        const auto p = parseNamedParameters(c.sql);
        EXPECT_EQ(p.text, c.text) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}
