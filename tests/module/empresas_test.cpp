// The company checks of the data layer (what the workspace's company box and
// the command line judge a company by) and the demo data generator's view of
// a database, on a fresh copy of the template.

#include <libpq-fe.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/dados_demonstracao.h"
#include "data/datamodule_library.h"
#include "data/empresas.h"
#include "fixture.h"

using namespace integracao;
using platform::Value;

namespace {

class EmpresasTest : public ModuleDbTest {
protected:
    void SetUp() override {
        ModuleDbTest::SetUp();
        // 931 permitted to the session's user, 932 to someone else only, 933
        // permitted and without a parameter row; 939 does not exist.
        db_->exec(
            "delete from nimbo.usuario_empresa where codigo_empresa between 930 and 939;"
            "delete from nimbo_ven.parametros where codigo_empresa between 930 and 939;"
            "delete from nimbo_fis.empresa where codigo_empresa between 930 and 939;"
            "insert into nimbo_fis.empresa (codigo_empresa, razao_social, cgc) values "
            "(931, 'Empresa Um', '1'), (932, 'Empresa Dois', '2'), (933, 'Empresa Tres', '3');"
            "insert into nimbo.usuario_empresa (usuario, codigo_empresa) values "
            "('postgres', 931), ('outro_planejador', 932), ('postgres', 933);"
            "insert into nimbo_ven.parametros (codigo_empresa, layout_exportacao_dados, "
            "caminho_gravacao_arquivo_exp) values (931, 3, '/tmp/e931'), (932, 5, '/tmp/e932')");
    }
};

TEST_F(EmpresasTest, acessoEmpresa_tellsPermittedFromForeignAndMissing) {
    struct Caso {
        long long empresa;
        bool permitida;
        bool existe;
        std::string usuario;
    };
    const std::vector<Caso> casos = {
        {931, true, true, ""},
        {933, true, true, ""},
        {932, false, true, "postgres"},
        {939, false, false, "postgres"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empresa);
        const AcessoEmpresa a = acessoEmpresa(conn_, Value(c.empresa));
        EXPECT_EQ(a.permitida, c.permitida);
        EXPECT_EQ(a.existe, c.existe);
        EXPECT_EQ(a.usuario, c.usuario);
    }
}

// The session company is the connection's own: two planners choosing
// different companies never see each other's choice.
TEST_F(EmpresasTest, defineEmpresaSessao_staysOnItsConnection) {
    PGconn* handle = PQconnectdb(db_->conninfo().c_str());
    ASSERT_EQ(PQstatus(handle), CONNECTION_OK) << PQerrorMessage(handle);
    platform::db::Connection outra;
    outra.adopt(handle);
    DefineEmpresaSessao(conn_, Value(931LL));
    EXPECT_EQ(EmpresaAtual(conn_), 931);
    EXPECT_EQ(EmpresaAtual(outra), 1);  // the default of a fresh session
    DefineEmpresaSessao(outra, Value(932LL));
    EXPECT_EQ(EmpresaAtual(outra), 932);
    EXPECT_EQ(EmpresaAtual(conn_), 931);
    outra.closeDatasets();
    outra.detach();
    PQfinish(handle);
}

TEST_F(EmpresasTest, abreParametrosEmpresa_opensTheRowOfTheCompanyAskedForEachTime) {
    platform::db::Query parametros(conn_, "Q_Parametros");
    abreParametrosEmpresa(parametros, Value(931LL));
    ASSERT_EQ(parametros.recordCount(), 1);
    EXPECT_EQ(parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt(), 3);
    abreParametrosEmpresa(parametros, Value(932LL));
    ASSERT_EQ(parametros.recordCount(), 1);
    EXPECT_EQ(parametros.fieldByName("LAYOUT_EXPORTACAO_DADOS").toInt(), 5);
    abreParametrosEmpresa(parametros, Value(933LL));
    EXPECT_TRUE(parametros.active());
    EXPECT_TRUE(parametros.isEmpty());
}

TEST_F(EmpresasTest, bancoDemonstracao_seesTheErpTheGeneratorAndTheCompanies) {
    const BancoDemonstracao b = examinaBancoDemonstracao(conn_);
    EXPECT_TRUE(b.temErp);
    EXPECT_FALSE(b.temGerador);  // the template does not carry it
    EXPECT_EQ(std::to_string(b.empresas), scalar("select count(*) from nimbo_fis.empresa"));
    EXPECT_GE(b.empresas, 3);
    const std::vector<std::string> pastas = pastasExportacao(conn_);
    EXPECT_NE(std::find(pastas.begin(), pastas.end(), "/tmp/e931"), pastas.end());
    EXPECT_NE(std::find(pastas.begin(), pastas.end(), "/tmp/e932"), pastas.end());
}

}  // namespace
