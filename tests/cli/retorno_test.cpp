// `cli retorno` run as a program on the demo data: orders exported by `cli
// gerar`, planned by the route-planner stand-in, and the return brought back
// as loads of the PathFind company (trips monitored by PathFind) and of the
// Roadnet company; a return with one bad order imports nothing.

#include <gtest/gtest.h>
#include <algorithm>

#include <QFile>
#include <QStringList>

#include <string>

#include "cli_fixture.h"
#include "platform/db/query.h"
#include "sim/planejador.h"

namespace {

using platform::db::Query;

// Drives one round trip through the program: `exporta` has `cli gerar` write the company's orders,
// the simulated planner turns that text into routes for the plates picked by `placas`, `grava`
// stores the result and `retorno` feeds it back to the command line. What the run did is then read
// from the database with `valor`, over the test's own connection, and compared with exit status,
// standard output and standard error. The order matters: a return can only be planned from orders
// exported first, and a baseline has to be read before the run it is compared with.
class RetornoCliTest : public CliDemoTest {
protected:
    // Exports every order of the company and returns its order file.
    std::string exporta(int empresa, const QString& prefixo) {
        const Execucao g = cli({"gerar", "--empresa", QString::number(empresa), "--de",
                                "01/01/2000", "--ate", "31/12/2099", "--todos"});
        EXPECT_EQ(g.status, 0) << g.erros.toStdString();
        for (const QString& a : g.arquivos()) {
            // Only the last path component is compared, so the directory the files were written to
            // plays no part; the prefix tells the order file from whatever else the export wrote.
            if (a.section('/', -1).startsWith(prefixo)) {
                return leArquivo(a.toStdString());
            }
        }
        // Not a fatal failure, since the method returns a value: the caller goes on with an empty
        // text, and those that assert on the number of orders read from it stop there.
        ADD_FAILURE() << "no order file in " << g.saida.toStdString();
        return {};
    }

    // The first plates of active vehicles by vehicle code, so repeated calls on the same data give
    // the same ones. Fewer come back when the table has fewer that qualify, while the tests index
    // `placas[0]` and `placas[1]` directly and so count on getting what they asked for.
    std::vector<std::string> placas(int quantas) {
        Query q(conexao_);
        q.setSql(
            "select numero_placa from nimbo_fro.equipamento where ativo_inativo = 'A' "
            "and length(numero_placa) <= 8 order by codigo_equipamento limit :N");
        q.setParam("N", platform::Value(quantas));
        q.open();
        std::vector<std::string> out;
        out.reserve(static_cast<size_t>(q.recordCount()));
        for (int i = 0; i < q.recordCount(); ++i) {
            out.push_back(q.value(i, 0).toString());
        }
        return out;
    }

    // Writes the bytes as they are: without the text flag the "\r\n" line ends of the returns
    // reach the program unchanged. The file is closed when `f` goes out of scope, so its content
    // is on disk before the command line opens it. A second call with the same name replaces the
    // file.
    QString grava(const char* nome, const std::string& conteudo) {
        QString caminho = base_.filePath(QString::fromUtf8(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo.data(), static_cast<qint64>(conteudo.size()));
        return caminho;
    }

    // First field of the first row as text, or an empty string when there is no row. The tests
    // also run inserts, updates and deletes through it, which is why those statements end in
    // `returning`: the query then has a row to give.
    std::string valor(const std::string& sql) {
        Query q(conexao_);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? std::string() : q.value(0, 0).toString();
    }

    Execucao retorno(int empresa, const QString& arquivo) {
        return cli({"retorno", "--empresa", QString::number(empresa), "--arquivo", arquivo});
    }
};

// Company 3 returns through the PathFind layout and company 5 through the Roadnet one. The order
// counts expected in the database come from the exported files, not from the program's output, so
// an order lost on the way back shows up as a difference.
TEST_F(RetornoCliTest, pathFindAndRoadnetReturnsOfTheDemoBecomeLoads) {
    sim::planejador::OpcoesPathFind p;
    p.placas = placas(3);
    p.monitoramento = true;
    p.polilinha = true;
    p.porRota = 10;
    const std::string pedidos3 = exporta(3, QStringLiteral("REMESSA_PEDIDO"));
    const size_t n3 = sim::planejador::lePedidosPathFind(pedidos3).size();
    // With no orders exported the later comparisons would hold for an empty return and prove
    // nothing.
    ASSERT_GT(n3, 0u);
    const std::string pathfind = sim::planejador::planejaPathFind(pedidos3, p);
    const Execucao r3 = retorno(3, grava("retorno_pathfind.txt", pathfind));
    ASSERT_EQ(r3.status, 0) << r3.erros.toStdString() << r3.saida.toStdString();
    EXPECT_TRUE(r3.saida.startsWith(QStringLiteral("retorno "))) << r3.saida.toStdString();
    // Everything after the first space, without the line end: "retorno 12\n" gives "12". This id
    // keys the queries that follow.
    const std::string id3 = r3.saida.section(' ', 1).trimmed().toStdString();
    // The closing message in numbers: the return, its loads and its orders.
    const std::string cargas3 = valor(
        "select count(distinct p.sequencial_romaneio) from nimbo_ven.retorno_roteirizador_pedido "
        "rp join nimbo_ven.pedido p using (sequencial_pedido) where rp.id_retorno_roteirizador "
        "= " +
        id3);
    EXPECT_TRUE(r3.erros.contains(
        QString::fromStdString("informação: Retorno " + id3 + " importado: " + cargas3 +
                               " romaneio(s), " + std::to_string(n3) + " pedido(s).\n")))
        << r3.erros.toStdString();
    // `count(column)` skips nulls, so the first comparison holds when no order of the return lacks
    // its `rota_monitoramento_id`; the second requires that all the exported orders are there. The
    // true result is expected to read as "1".
    EXPECT_EQ(valor("select count(*) = count(p.rota_monitoramento_id) and count(*) = " +
                    std::to_string(n3) +
                    " from nimbo_ven.retorno_roteirizador_pedido rp join nimbo_ven.pedido p "
                    "using (sequencial_pedido) where rp.id_retorno_roteirizador = " +
                    id3),
              "1");

    sim::planejador::OpcoesRoadnet o;
    o.placas = placas(2);
    o.data = "2026-03-31";
    const std::string pedidos5 = exporta(5, QStringLiteral("Pedido"));
    const size_t n5 = sim::planejador::lePedidosRoadnet(pedidos5).size();
    ASSERT_GT(n5, 4u);
    const std::string roadnet = sim::planejador::planejaRoadnet(pedidos5, o);
    const QString arquivo5 = grava("retorno_roadnet.txt", roadnet);
    const Execucao r5 = retorno(5, arquivo5);
    ASSERT_EQ(r5.status, 0) << r5.erros.toStdString();
    const std::string id5 = r5.saida.section(' ', 1).trimmed().toStdString();
    // Two plates were given to the planner, so two distinct loads are expected, followed by the
    // number of orders: 40 exported orders would read "2|40".
    EXPECT_EQ(valor("select count(distinct p.sequencial_romaneio) || '|' || count(*) "
                    "from nimbo_ven.retorno_roteirizador_pedido rp join nimbo_ven.pedido p "
                    "using (sequencial_pedido) where rp.id_retorno_roteirizador = " +
                    id5),
              "2|" + std::to_string(n5));

    // The same file again: every order is already on a load.
    const Execucao deNovo = retorno(5, arquivo5);
    // Status 1 is a refusal with its reasons on standard output: one line per order of the file,
    // in three fields separated by semicolons, the last being the reason.
    EXPECT_EQ(deNovo.status, 1);
    const QStringList linhas = deNovo.saida.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(static_cast<size_t>(linhas.size()), n5);
    for (const QString& l : linhas) {
        EXPECT_EQ(l.split(';').size(), 3) << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("O pedido já está vinculado ao romaneio")));
    }
}

// The import is all or nothing: a file whose other orders are good is refused whole because of a
// single one, and the output names just that one.
TEST_F(RetornoCliTest, oneBadOrderImportsNothingAndIsListed) {
    sim::planejador::OpcoesRoadnet o;
    o.placas = placas(1);
    o.data = "2026-03-31";
    std::string roadnet = sim::planejador::planejaRoadnet(exporta(5, QStringLiteral("Pedido")), o);
    // The extra line has the same six fields as the planner's: the plate first, the order number
    // fifth and the route last. It reuses the plate and route 1, so what is wrong with it is the
    // order number.
    roadnet += o.placas[0] + ";1;99;2026-03-31;987654321;1\r\n";
    // Number of returns and number of orders on a load, joined as in "3|120";
    // `count(sequencial_romaneio)` leaves out the orders without one. Read again after the run,
    // the same text means that neither a return nor a link was left behind.
    const std::string antes = valor(
        "select (select count(*) from nimbo_ven.retorno_roteirizador) || '|' || "
        "count(sequencial_romaneio) from nimbo_ven.pedido");
    const Execucao r = retorno(5, grava("um_ruim.txt", roadnet));
    EXPECT_EQ(r.status, 1) << r.erros.toStdString();
    EXPECT_EQ(r.saida.toStdString(),
              "987654321;" + o.placas[0] + ";O pedido não é da empresa selecionada.\n");
    EXPECT_EQ(valor("select (select count(*) from nimbo_ven.retorno_roteirizador) || '|' || "
                    "count(sequencial_romaneio) from nimbo_ven.pedido"),
              antes);
}

// A refusal that no order check makes (an order before any route) is listed
// too: exit 1 always comes with the lines that say why.
TEST_F(RetornoCliTest, refusedFileListsWhyEvenWithoutAFailedOrderCheck) {
    sim::planejador::OpcoesRoadnet o;
    o.placas = placas(1);
    o.data = "2026-03-31";
    std::string roadnet = sim::planejador::planejaRoadnet(exporta(5, QStringLiteral("Pedido")), o);
    // The first line's route number becomes 0: no route has started yet.
    const size_t fim = roadnet.find("\r\n");
    ASSERT_NE(fim, std::string::npos);
    // The route is the last field, so it starts after the last semicolon before the line end. In
    // "ABC;1;1;2026-03-31;55;1" the line end is at 23 and the route at 22, and one character is
    // replaced by "0".
    const size_t rota = roadnet.rfind(';', fim) + 1;
    roadnet.replace(rota, fim - rota, "0");
    // The order number, field 4, comes before the replaced route, so the edit does not disturb it
    // even if the route had more than one digit.
    const QStringList campos = QString::fromStdString(roadnet.substr(0, fim)).split(';');
    const std::string antes = valor(
        "select (select count(*) from nimbo_ven.retorno_roteirizador) || '|' || "
        "count(sequencial_romaneio) from nimbo_ven.pedido");
    const Execucao r = retorno(5, grava("rota_zero.txt", roadnet));
    EXPECT_EQ(r.status, 1) << r.erros.toStdString();
    // The comparison is with the whole output: one line, for the first order, though the file has
    // other lines behind it.
    EXPECT_EQ(r.saida.toStdString(),
              campos.value(4).toStdString() + ";" + o.placas[0] +
                  ";Linha 1: o pedido não pertence a nenhuma rota; a rota 0 no início do arquivo "
                  "não abre carga.\n");
    EXPECT_EQ(valor("select (select count(*) from nimbo_ven.retorno_roteirizador) || '|' || "
                    "count(sequencial_romaneio) from nimbo_ven.pedido"),
              antes);
}

// The server ends the session from another connection while the import
// writes the loads: exit 4 and the message that the connection was lost
// during "retorno", not the import's own failure with libpq's text; the
// import's transaction left nothing behind.
TEST_F(RetornoCliTest, sessionEndedWhileImporting_exits4NamingTheLostConnection) {
    sim::planejador::OpcoesRoadnet o;
    o.placas = placas(2);
    o.data = "2026-03-31";
    const QString arquivo =
        grava("retorno_cortado.txt",
              sim::planejador::planejaRoadnet(exporta(5, QStringLiteral("Pedido")), o));
    // Loads are counted apart from the orders linked to them, so a load created and left without
    // orders would also be noticed.
    const std::string estado =
        "select (select count(*) from nimbo_ven.retorno_roteirizador) || '|' || "
        "(select count(*) from nimbo_ven.romaneio) || '|' || count(sequencial_romaneio) "
        "from nimbo_ven.pedido";
    const std::string antes = valor(estado);
    Execucao r;
    int cortada = 0;
    {
        // An access exclusive lock conflicts even with plain reads, so an import that reaches the
        // loads table has to wait there. That gives a fixed point inside the import's transaction
        // at which its session can be ended.
        testsupport::SessionCutter corte(
            db_->conninfo(), "begin; lock table nimbo_ven.romaneio in access exclusive mode");
        r = retorno(5, arquivo);
        cortada = corte.finish();
    }
    // Proves that a session really was ended; otherwise the run could have failed for some other
    // reason.
    EXPECT_NE(cortada, 0);
    EXPECT_EQ(r.status, 4) << r.erros.toStdString();
    EXPECT_EQ(r.erros.toStdString(),
              "erro: A conexão com o banco de dados foi perdida durante \"retorno\".\n");
    EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    // This query reads the locked table too, so it has to come after the block that holds the
    // cutter: while the lock stood it would wait.
    EXPECT_EQ(valor(estado), antes);
}

// Separates the two failing statuses: 3 when the arguments are good but the file cannot be read or
// parsed, 2 when the arguments themselves are refused. In both, standard output stays empty and no
// return is recorded.
TEST_F(RetornoCliTest, failuresAndBadArguments) {
    struct Caso {
        QStringList argumentos;
        int status;
        const char* erro;
    };
    // Eight characters where the PathFind header must have 90, so reading it fails at the first
    // line.
    const QString cabecalhoCurto = grava("curto.txt", "HEADER X\r\n");
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    // The cases with status 2 that name a file use this same malformed one. Getting 2 and not 3
    // for companies 1 and 99 shows that the company is checked before the file's content.
    const Caso casos[] = {
        {{"retorno", "--empresa", "3", "--arquivo", cabecalhoCurto},
         3,
         "Cabeçalho com tamanho diferente de 90"},
        {{"retorno", "--empresa", "5", "--arquivo", "/nao/existe.txt"},
         3,
         "Não foi possível ler o arquivo"},
        {{"retorno", "--empresa", "5"}, 2, "uso: retorno"},
        {{"retorno", "--empresa", "x5", "--arquivo", cabecalhoCurto}, 2, "uso: retorno"},
        {{"retorno", "--arquivo", cabecalhoCurto}, 2, "uso: retorno"},
        {{"retorno", "--empresa", "1", "--arquivo", cabecalhoCurto}, 2, "layout 1"},
        {{"retorno", "--empresa", "99", "--arquivo", cabecalhoCurto}, 2, "não permitida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao r = cli(c.argumentos);
        EXPECT_EQ(r.status, c.status) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.erro))) << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    }
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), antes);
}

// A query of the database that fails in any of the three ways of bringing a
// return back is an error of the run: exit 3 with the failure on standard
// error, never 1, which is the refusal listed line by line.
TEST_F(RetornoCliTest, aQueryThatFails_exitsThreeInEveryWayOfImporting) {
    struct Caso {
        const char* quebra;    // renames a column the run reads
        const char* conserta;  // and back
        QStringList argumentos;
        const char* erro;
    };
    // a file that reads well, so that the run gets to the query
    sim::planejador::OpcoesRoadnet o;
    // The file is made before any column is renamed, because the export runs the program against
    // the same database.
    o.placas = placas(1);
    o.data = "2026-03-31";
    const QString arquivo = grava(
        "qualquer.txt", sim::planejador::planejaRoadnet(exporta(5, QStringLiteral("Pedido")), o));
    // One case for each way in: company 5 from a file, company 2 by period, company 4 from the
    // Ravex service.
    const Caso casos[] = {
        {"alter table nimbo_ven.retorno_roteirizador rename column nome_arquivo to nome_arquivo_x",
         "alter table nimbo_ven.retorno_roteirizador rename column nome_arquivo_x to nome_arquivo",
         {"retorno", "--empresa", "5", "--arquivo", arquivo},
         "nome_arquivo"},
        {"alter table nimbo_mat.integracao_api rename column dominio to dominio_x",
         "alter table nimbo_mat.integracao_api rename column dominio_x to dominio",
         {"retorno", "--empresa", "2", "--de", "01/03/2026", "--ate", "31/03/2026"},
         "dominio"},
        // the run reads the company's Ravex API before it asks the service
        {"alter table nimbo_ven.parametros rename column id_api_ravex to id_api_ravex_x",
         "alter table nimbo_ven.parametros rename column id_api_ravex_x to id_api_ravex",
         {"retorno", "--empresa", "4"},
         "id_api_ravex"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        db_->exec(c.quebra);
        const Execucao r = cli(c.argumentos);
        // The name is restored before the checks and right after the run, so a case that fails
        // does not leave the schema broken for the next one.
        db_->exec(c.conserta);
        EXPECT_EQ(r.status, 3) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.startsWith(QStringLiteral("erro: "))) << r.erros.toStdString();
        // The database's message for a missing column names it, which ties the failure to the
        // column renamed in this case.
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.erro))) << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    }
}

// A load heavier than its vehicle holds is imported all the same (the
// planner decides) and named on standard error after the closing message, one
// line per such load; a load within its vehicle's capacity is not.
TEST_F(RetornoCliTest, aLoadOverItsVehiclesCapacity_isImportedAndNamedOnStandardError) {
    sim::planejador::OpcoesRoadnet o;
    o.placas = placas(2);
    o.data = "2026-03-31";
    const QString arquivo =
        grava("rotas_capacidade.txt",
              sim::planejador::planejaRoadnet(exporta(5, QStringLiteral("Pedido")), o));
    // Saves both vehicles' capacities in one text, with "-" for null:
    // "ABC1234=5000/30,XYZ9876=-/-". The update after the run takes it apart again by comma,
    // equals sign and slash.
    const std::string antes = valor(
        "select string_agg(numero_placa || '=' || coalesce(capacidade_carga::text, '-') || '/' || "
        "coalesce(capacidade_m3::text, '-'), ',' order by numero_placa) "
        "from nimbo_fro.equipamento where numero_placa in ('" +
        o.placas[0] + "', '" + o.placas[1] + "')");
    // A weight limit of 0.01 that any real load exceeds, with a volume limit too large to matter:
    // the excess is in weight alone. The other vehicle gets limits that its load stays under.
    db_->exec(
        "update nimbo_fro.equipamento set capacidade_carga = 0.01, capacidade_m3 = 1000000 "
        "where numero_placa = '" +
        o.placas[0] + "'");
    db_->exec(
        "update nimbo_fro.equipamento set capacidade_carga = 1000000, capacidade_m3 = 1000000 "
        "where numero_placa = '" +
        o.placas[1] + "'");
    const Execucao r = retorno(5, arquivo);
    // Undoes both updates from the saved text, turning "-" back into null. It runs before the
    // checks because a fatal one would leave the test with the changed capacities still in place.
    db_->exec(
        "update nimbo_fro.equipamento e set capacidade_carga = nullif(split_part(x, '/', 1), "
        "'-')::numeric, capacidade_m3 = nullif(split_part(x, '/', 2), '-')::numeric "
        "from (select split_part(v, '=', 1) p, split_part(v, '=', 2) x "
        "from unnest(string_to_array('" +
        antes + "', ',')) v) t where e.numero_placa = t.p");
    EXPECT_EQ(r.status, 0) << r.erros.toStdString();
    const QString id = r.saida.section(' ', 1).trimmed();
    ASSERT_FALSE(id.isEmpty()) << r.saida.toStdString();
    const QStringList linhas = r.erros.split('\n', Qt::SkipEmptyParts);
    // The count of 1 in the searched text is part of the check: two loads over capacity would give
    // a different message and none would be found.
    const auto aviso = std::find_if(linhas.begin(), linhas.end(), [&](const QString& l) {
        return l.startsWith("aviso: Atenção! 1 romaneio(s) do retorno " + id +
                            " levam mais do que o veículo comporta");
    });
    ASSERT_NE(aviso, linhas.end()) << r.erros.toStdString();
    ASSERT_NE(aviso + 1, linhas.end()) << r.erros.toStdString();
    const QString linha = *(aviso + 1);
    EXPECT_TRUE(linha.startsWith("Romaneio ")) << linha.toStdString();
    EXPECT_TRUE(linha.contains(QString::fromStdString(o.placas[0]))) << linha.toStdString();
    // The plate is searched in parentheses, the way the lines naming a load write it, and in the
    // whole of standard error.
    EXPECT_FALSE(r.erros.contains(QString::fromStdString("(" + o.placas[1] + ")")))
        << r.erros.toStdString();
}

// Follows one return through its life: import, listing, loads, undo, import again, and then two
// refusals to undo it. The steps build on each other, `id` being the return undone and `id2` the
// one that has to survive to the end.
TEST_F(RetornoCliTest, importedReturnIsListedShowsItsLoadsAndIsUndone) {
    sim::planejador::OpcoesRoadnet o;
    o.placas = placas(2);
    o.data = "2026-03-31";
    const std::string pedidos = exporta(5, QStringLiteral("Pedido"));
    const size_t n = sim::planejador::lePedidosRoadnet(pedidos).size();
    ASSERT_GT(n, 4u);
    const QString arquivo = grava("rotas_dia.txt", sim::planejador::planejaRoadnet(pedidos, o));
    const auto importa = [&] {
        const Execucao r = retorno(5, arquivo);
        EXPECT_EQ(r.status, 0) << r.erros.toStdString();
        return r.saida.section(' ', 1).trimmed();
    };
    // Orders sent by company 5 that have neither load nor loading order. Testing both columns
    // means that an undo which cleared the load but left the loading order would not bring the
    // count back.
    const std::string semCarga =
        "select count(*) from nimbo_ven.pedido p join nimbo_ven.pedido_integracao pi "
        "using (sequencial_pedido) where p.codigo_empresa = 5 "
        "and pi.situacao_integracao = 'E' and p.sequencial_romaneio is null "
        "and p.ordem_carregamento is null";
    // Taken after the export, which marks the orders as sent, and before the import, which puts
    // them on loads. With 50 counted here and 40 orders in the file, 10 must remain after the
    // import and 50 again after the undo.
    const int enviadosSemCarga = std::stoi(valor(semCarga));
    const QString id = importa();
    EXPECT_EQ(std::stoi(valor(semCarga)), enviadosSemCarga - static_cast<int>(n));
    // The list's line for a return, or an empty string when it is not listed, which is how the
    // undo is checked. The whole first field is compared, so return 12 is not taken for 123.
    const auto linhaDoRetorno = [&](const QString& ret) {
        const Execucao l =
            cli({"retornos", "--empresa", "5", "--de", "31/03/2026", "--ate", "31/03/2026"});
        EXPECT_EQ(l.status, 0) << l.erros.toStdString();
        for (const QString& linha : l.saida.split('\n', Qt::SkipEmptyParts)) {
            if (linha.section(';', 0, 0) == ret) {
                return linha;
            }
        }
        return QString();
    };
    EXPECT_EQ(linhaDoRetorno(id).toStdString(),
              (id + ";31/03/2026 10:00:00;Finalizado;rotas_dia.txt;").toStdString());

    // Two loads, each followed by its orders in loading order 1, 2, 3, ...
    const Execucao c = cli({"cargas", "--retorno", id});
    ASSERT_EQ(c.status, 0) << c.erros.toStdString();
    int cargasListadas = 0;
    size_t pedidosListados = 0;
    int ordemEsperada = 0;
    for (const QString& linha : c.saida.split('\n', Qt::SkipEmptyParts)) {
        const QStringList campos = linha.split('\t');
        // A line that starts with a tab is an order of the load above it; any other starts a load
        // and restarts the expected loading order at 1. Because of that tab an order's field 0 is
        // empty. `value()` gives an empty text on a short line, which then fails the comparison
        // instead of reading out of range.
        if (!linha.startsWith('\t')) {
            ++cargasListadas;
            ordemEsperada = 1;
            EXPECT_TRUE(o.placas[0] == campos.value(3).toStdString() ||
                        o.placas[1] == campos.value(3).toStdString())
                << linha.toStdString();
            continue;
        }
        ++pedidosListados;
        EXPECT_EQ(campos.value(5).toInt(), ordemEsperada++) << linha.toStdString();
    }
    EXPECT_EQ(cargasListadas, 2);
    EXPECT_EQ(pedidosListados, n);

    // Undone: every order back among the sent ones, without load.
    const Execucao d = cli({"desfazer", "--empresa", "5", "--retorno", id});
    EXPECT_EQ(d.status, 0) << d.erros.toStdString();
    EXPECT_EQ(linhaDoRetorno(id).toStdString(), "");
    EXPECT_EQ(std::stoi(valor(semCarga)), enviadosSemCarga);

    // The same file again; an invoice on one load keeps the return, and the
    // reason goes to standard error and to the list's last field.
    const QString id2 = importa();
    // The invoice goes to the lowest-numbered load of the return, leaving the other one without
    // any.
    valor(
        "insert into nimbo_mat.nota_saida (codigo_empresa, numero_nota, serie, data_emissao, "
        "sequencial_romaneio) select 5, 77, '1', '2026-03-31', min(p.sequencial_romaneio) "
        "from nimbo_ven.retorno_roteirizador_pedido rp join nimbo_ven.pedido p "
        "using (sequencial_pedido) where rp.id_retorno_roteirizador = " +
        id2.toStdString() + " returning 1");
    const std::string comCarga =
        "select count(*) from nimbo_ven.retorno_roteirizador_pedido rp join nimbo_ven.pedido p "
        "using (sequencial_pedido) where p.sequencial_romaneio is not null and "
        "rp.id_retorno_roteirizador = " +
        id2.toStdString();
    const Execucao recusa = cli({"desfazer", "--empresa", "5", "--retorno", id2});
    EXPECT_EQ(recusa.status, 1);
    EXPECT_TRUE(recusa.erros.contains(QStringLiteral("há notas fiscais emitidas")))
        << recusa.erros.toStdString();
    // From field 4 to the end of the line, so a reason that contains semicolons is still taken
    // whole.
    EXPECT_TRUE(linhaDoRetorno(id2).section(';', 4).contains(QStringLiteral("notas fiscais")));
    // The load without an invoice keeps its orders as well: the refusal covers the whole return,
    // not just the invoiced load.
    EXPECT_EQ(valor(comCarga), std::to_string(n));

    // Without the invoice, a load made by hand with an order of the return
    // and an order never routed: refused, naming the load and the order; the
    // load keeps both orders.
    valor(
        "delete from nimbo_mat.nota_saida where codigo_empresa = 5 and numero_nota = 77 "
        "returning 1");
    // Inserted directly, so nothing ties this load to the return except the order moved onto it
    // below.
    const std::string mao = valor(
        "insert into nimbo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, "
        "tipo_transporte) values (nextval('nimbo_ven.sq_romaneio'), 5, nimbo.sysdate(), 'PR') "
        "returning sequencial_romaneio");
    const std::string doRetorno = valor(
        "select min(sequencial_pedido) from nimbo_ven.retorno_roteirizador_pedido "
        "where id_retorno_roteirizador = " +
        id2.toStdString());
    // An order absent from the orders of all returns, so the undo has no claim on it; together
    // with the previous one it makes the load a mixed one.
    const std::string avulso = valor(
        "select min(p.sequencial_pedido) from nimbo_ven.pedido p where p.codigo_empresa = 5 "
        "and p.sequencial_romaneio is null and not exists (select 1 from "
        "nimbo_ven.retorno_roteirizador_pedido rp where rp.sequencial_pedido = "
        "p.sequencial_pedido)");
    ASSERT_FALSE(avulso.empty());
    const std::string naCargaMao =
        "select count(*) from nimbo_ven.pedido where "
        "sequencial_romaneio = " +
        mao + " and sequencial_pedido in (" + doRetorno + ", " + avulso + ")";
    valor("update nimbo_ven.pedido set sequencial_romaneio = " + mao +
          " where sequencial_pedido in (" + doRetorno + ", " + avulso + ") returning 1");
    ASSERT_EQ(valor(naCargaMao), "2");
    const Execucao misturado = cli({"desfazer", "--empresa", "5", "--retorno", id2});
    EXPECT_EQ(misturado.status, 1);
    // The list ends with a full stop right after the return's order, so the unrelated order on the
    // same load must not be named.
    EXPECT_TRUE(misturado.erros.contains(
        QString::fromStdString("Romaneio " + mao +
                               ": o romaneio não foi criado pelo retorno, mas tem pedidos "
                               "vinculados por ele: " +
                               doRetorno + ".")))
        << misturado.erros.toStdString();
    EXPECT_FALSE(misturado.saida.contains(QStringLiteral("desfeito")));
    EXPECT_EQ(valor(naCargaMao), "2");
    // Still the full number: the order moved to the handmade load counts too, since it has a load,
    // just not one the return made.
    EXPECT_EQ(valor(comCarga), std::to_string(n));

    // Wrong company, unknown return, bad period: usage errors, nothing done.
    struct Caso {
        QStringList argumentos;
        const char* erro;
    };
    // The first case uses a return that does exist, under a company that does not own it, and the
    // message names that company. These are usage errors with status 2, unlike the refusals above,
    // which give 1.
    const Caso casos[] = {
        {{"desfazer", "--empresa", "3", "--retorno", id2}, "não existe na empresa 3"},
        {{"desfazer", "--empresa", "5", "--retorno", "987654"}, "não existe"},
        {{"cargas", "--retorno", "987654"}, "o retorno 987654 não existe"},
        {{"cargas"}, "uso: cargas"},
        {{"retornos", "--empresa", "5", "--de", "02/04/2026", "--ate", "01/04/2026"},
         "período invertido"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.argumentos.join(' ').toStdString());
        const Execucao r = cli(k.argumentos);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(k.erro))) << r.erros.toStdString();
    }
    EXPECT_EQ(valor(comCarga), std::to_string(n));
}

}  // namespace
