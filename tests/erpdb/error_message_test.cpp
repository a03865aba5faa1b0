// nimbo.pkg_erro_mensagem_erro: the user message for a technical error text as
// libpq reports it (PQresultErrorMessage).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pg_session.h"
#include "testdb.h"

using erpdbtest::PgSession;
using erpdbtest::Value;

namespace {

// One database serves the whole suite, created before the first test and dropped after the last,
// while each test opens its own session on it. A test should therefore not count on empty tables
// or reuse keys that another one inserts.
class ErrorMessageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db_ = new testsupport::TestDatabase("erpdb_err"); }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    // The text is bound as a parameter, so the quotes and line breaks of an error message arrive
    // unchanged, and an empty Value arrives as NULL.
    static Value translate(PgSession& pg, const Value& text) {
        return pg.value("select nimbo.pkg_erro_mensagem_erro($1)", {text});
    }
    static testsupport::TestDatabase* db_;
};

// A static member that is not inline needs this definition outside the class, or the program does
// not link.
testsupport::TestDatabase* ErrorMessageTest::db_ = nullptr;

}  // namespace

TEST_F(ErrorMessageTest, realUniqueViolations_becomeASentenceNamingTableFieldAndValue) {
    PgSession pg(db_->conninfo());
    // These first rows are the ones that the cases below collide with.
    pg.exec("insert into nimbo_mat.estado (uf, nome) values ('SP', 'São Paulo')");
    pg.exec(
        "insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values (7, 'A', '1')");
    pg.exec(
        "insert into nimbo_mat.integracao_api (id_integracao_api, nome, url) values (1, 'API', "
        "'x')");
    // Stored in mixed case; the third case inserts the same name in capitals and must still
    // collide, which depends on the index comparing an expression and not the plain column.
    pg.exec(
        "insert into nimbo_mat.integracao_recurso (id_integracao_api, nome_recurso) "
        "values (1, 'Authenticate')");

    struct Case {
        const char* sql;
        const char* message;
    };
    const std::vector<Case> cases = {
        // primary key; the column has no comment, its name is made readable
        {"insert into nimbo_mat.estado (uf, nome) values ('SP', 'Outro')",
         "Já existe um registro em \"Estados\" com UF igual a SP. Este valor não pode se repetir."},
        // primary key whose column comment names it
        {"insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values (7, 'B', '2')",
         "Já existe um registro em \"Empresas\" com empresa igual a 7. Este valor não pode se "
         "repetir."},
        // unique index on an expression: no single field to name
        {"insert into nimbo_mat.integracao_recurso (id_integracao_api, nome_recurso) "
         "values (1, 'AUTHENTICATE')",
         "Já existe um registro igual em \"Recursos\". Este registro não pode se repetir."},
    };
    for (const auto& c : cases) {
        // The statement is meant to fail, and the text the server reports for it is what gets
        // translated, so the test also notices if that wording changes.
        const std::string technical = pg.error(c.sql);
        // Makes sure that the statement failed as a duplicate before the translation is judged. A
        // missing table or column would otherwise look like a fault in the sentence.
        ASSERT_NE(technical.find("duplicate key value violates unique constraint"),
                  std::string::npos)
            << c.sql << "\n"
            << technical;
        EXPECT_EQ(translate(pg, technical), c.message) << technical;
    }
}

// The technical texts are written out here and no failing statement is run, so the result does not
// depend on stored rows. This also covers errors that are awkward to provoke, such as a lost
// connection.
TEST_F(ErrorMessageTest, otherKindsOfError_getTheirOwnSentenceAndAnyOtherTextComesBackUnchanged) {
    PgSession pg(db_->conninfo());
    // Shared by three cases, because differently worded connection failures must all lead to the
    // same advice.
    const std::string lost =
        "A conexão com o banco de dados foi perdida. Feche a tela, entre novamente no sistema e "
        "repita a operação.";
    struct Case {
        Value technical;
        Value message;
    };
    // Details are picked out of the technical text: "(codigo_empresa)=(99)" supplies the 99 and
    // the field, and "varying(2)" the limit of 2 characters. A text that is not recognised, or is
    // already a user message, comes back as it was, and NULL stays NULL.
    const std::vector<Case> cases = {
        {"ERROR:  insert or update on table \"pedido\" violates foreign key constraint "
         "\"pedido_empresa_fk\"\nDETAIL:  Key (codigo_empresa)=(99) is not present in table "
         "\"empresa\".\n",
         "O valor 99 informado em código empresa não está cadastrado em \"Empresas\". Não foi "
         "possível gravar \"Pedidos de venda\"."},
        {"ERROR:  update or delete on table \"empresa\" violates foreign key constraint "
         "\"pedido_empresa_fk\" on table \"pedido\"\nDETAIL:  Key (codigo_empresa)=(1) is still "
         "referenced from table \"pedido\".\n",
         "Este registro de \"Empresas\" não pode ser excluído nem alterado, porque ainda é usado "
         "em "
         "\"Pedidos de venda\"."},
        {"ERROR:  null value in column \"razao_social\" of relation \"cliente\" violates not-null "
         "constraint\nDETAIL:  Failing row contains (1, null).\n",
         "O campo razão social de \"Clientes\" é obrigatório e não foi informado."},
        {"ERROR:  new row for relation \"romaneio\" violates check constraint "
         "\"romaneio_situacao_ck\"\nDETAIL:  Failing row contains (1).\n",
         "O valor informado para situação não é permitido em \"Romaneios\"."},
        {"ERROR:  value too long for type character varying(2)\n",
         "Um dos textos informados é maior que o permitido (2 caracteres)."},
        {"ERROR:  numeric field overflow\nDETAIL:  A field with precision 2, scale 0 must round to "
         "an absolute value less than 10^2.\n",
         "Um dos valores numéricos informados é maior que o permitido."},
        {"ERROR:  permission denied for table romaneio\n",
         "O usuário não tem permissão de acesso a \"Romaneios\"."},
        {"server closed the connection unexpectedly\n\tThis probably means the server terminated "
         "abnormally\n\tbefore or while processing the request.\n",
         lost},
        {"no connection to the server\n", lost},
        {"FATAL:  terminating connection due to administrator command\n", lost},
        {"ERROR:  division by zero\n", "ERROR:  division by zero\n"},
        {"Atenção! Texto já traduzido.", "Atenção! Texto já traduzido."},
        {Value{}, Value{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translate(pg, c.technical), c.message) << c.technical.value_or("<null>");
    }
}

TEST_F(ErrorMessageTest, realForeignKeyAndNotNullViolations_nameTheFieldAndBothTables) {
    PgSession pg(db_->conninfo());
    // No test inserts state 'ZZ', so the foreign key fails whatever ran before on the shared
    // database.
    const std::string fk = pg.error(
        "insert into nimbo_fin.cidade (codigo_municipio_ibge, descricao, uf) values (1, 'X', "
        "'ZZ')");
    // The tables appear under their descriptions and not their names: cidade is "Municípios com o
    // código do IBGE", and estado is "Estados".
    EXPECT_EQ(translate(pg, fk),
              "O valor ZZ informado em UF não está cadastrado em \"Estados\". Não foi possível "
              "gravar \"Municípios com o código do IBGE\".");
    // Leaves out razao_social. PostgreSQL checks NOT NULL before foreign keys, so this error comes
    // first whether or not state 'SP' has been stored by another test.
    const std::string notNull =
        pg.error("insert into nimbo_fin.cliente (codigo_cliente, uf) values (1, 'SP')");
    EXPECT_EQ(translate(pg, notNull),
              "O campo razão social de \"Clientes\" é obrigatório e não foi informado.");
}
