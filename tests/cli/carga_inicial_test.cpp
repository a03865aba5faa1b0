// `cli carga-inicial` run as a program against the demo data: the product,
// vehicle and client files of the PathFind (3) and Roadnet (5) companies
// written into their export folders and read back against what the module's
// own load writes for the same rows; the checking of its arguments; and
// nothing written when nothing is ticked.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "export/moldura_remessa.h"
#include "export/progresso_remessa.h"
#include "platform/core/datetime.h"
#include "platform/db/query.h"
#include "platform/ui/scripted_dialogs.h"
#include "sim/ravex.h"
#include "workspace/carga_inicial.h"

namespace {

using platform::Value;
using platform::db::Query;

// A period that holds every order of the demo data, and one that holds none.
const QString kDe = QStringLiteral("01/01/2000");
const QString kAte = QStringLiteral("31/12/2099");

// Selects the list statement, the key format and the writer in `cargaDoModulo`. Clientes goes its
// own way there: its rows come from a company and a period, and none are ticked.
enum class Lista { Produtos, Veiculos, Clientes };

// Each test gets a fresh database and empty export folders from `CliDemoTest`. The helpers build
// the arguments, pick keys that exist in the generated data, and produce a reference file in
// process, which the program's file is compared with.
class CargaInicialCliTest : public CliDemoTest {
protected:
    static QStringList carga(int empresa, const QStringList& argumentos) {
        return QStringList{QStringLiteral("carga-inicial"), QStringLiteral("--empresa"),
                           QString::number(empresa)} +
               argumentos;
    }

    // The key of a row of a list as the command line names it: F:G of a
    // product group, the code of a vehicle.
    static std::string chave(Lista lista, const Query& q, int linha) {
        // A product row needs both codes, family first, because the command line takes the pair as
        // one item. Any other list falls through to the single CODIGO field.
        if (lista == Lista::Produtos) {
            return q.value(linha, q.fieldIndex("CODIGO_FAMILIA")).toString() + ":" +
                   q.value(linha, q.fieldIndex("CODIGO_GRUPO")).toString();
        }
        return q.value(linha, q.fieldIndex("CODIGO")).toString();
    }

    // The keys of the first and the last row of the product or vehicle list.
    std::vector<std::string> pontas(Lista lista) {
        Query q(conexao_);
        q.setSql(lista == Lista::Produtos ? integracao::kSqlListaProdutos
                                          : integracao::kSqlListaVeiculos);
        q.open();
        // Two rows at least, so that the two keys come from different rows. This is an EXPECT
        // because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_GE(q.recordCount(), 2);
        return {chave(lista, q, 0), chave(lista, q, q.recordCount() - 1)};
    }

    // The file that the module's own load writes for the same rows (those
    // whose key is in `chaves`, every row when it is empty) into a folder of
    // the test's; `linhasLista` gets the number of rows of the list.
    std::string cargaDoModulo(int empresa, int layout, Lista lista,
                              const std::set<std::string>& chaves, const char* mensagem,
                              int& linhasLista) {
        platform::ui::ScriptedDialogs dialogos;
        // A dialog that departs from the script has to fail the test, so the hook reports it as a
        // test failure carrying the dialog's own text.
        dialogos.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // The script must be filled before the writer runs. With a null message nothing is queued,
        // which is how a load that ends without an information dialog is described.
        if (mensagem != nullptr) {
            dialogos.expectInformation(QString::fromUtf8(mensagem));
        }
        integracao::ProgressoNulo progresso;
        integracao::AmbienteRemessa ambiente{conexao_, dialogos, progresso};
        integracao::EntradaCargaInicial entrada;
        entrada.layout = layout;
        // A folder beside the `empresa_N` ones, so the reference neither replaces the program's
        // file nor appears when a company's folder is listed.
        entrada.pasta = base_.filePath(QStringLiteral("modulo")).toStdString();
        entrada.empresa = empresa;
        // Drops what the previous case left here. Nothing in the test makes the folder again; that
        // is left to the writer.
        QDir(QString::fromStdString(entrada.pasta)).removeRecursively();

        Query q(conexao_);
        std::string caminho;
        if (lista == Lista::Clientes) {
            q.setSql(integracao::SqlCargaInicialCliente());
            // The same period as `kDe` and `kAte`, given as dates. The two must change together,
            // or the program and the reference would load different clients.
            integracao::AbreClientesCarga(q, Value(empresa),
                                          platform::DateTime::fromParts(2000, 1, 1),
                                          platform::DateTime::fromParts(2099, 12, 31));
            linhasLista = q.recordCount();
            caminho = integracao::CargaClientes(ambiente, entrada, q);
        } else {
            q.setSql(lista == Lista::Produtos ? integracao::kSqlListaProdutos
                                              : integracao::kSqlListaVeiculos);
            q.open();
            linhasLista = q.recordCount();
            for (int r = 0; r < q.recordCount(); ++r) {
                if (chaves.empty() || chaves.count(chave(lista, q, r)) > 0) {
                    q.setValue(r, q.fieldIndex("SELECIONADO"), Value(1));
                }
            }
            caminho = lista == Lista::Produtos ? integracao::CargaProdutos(ambiente, entrada, q)
                                               : integracao::CargaVeiculos(ambiente, entrada, q);
        }
        // Checked once the writer has returned, since the scripted message can be consumed only
        // while it runs.
        EXPECT_TRUE(dialogos.verifyDone());
        // `leArquivo` returns an empty string for a file it cannot open, so a missing reference
        // would otherwise look like an empty file.
        EXPECT_FALSE(caminho.empty());
        return leArquivo(caminho);
    }

    // Names without their folder, in name order. A folder that does not exist also gives an empty
    // list.
    static QStringList arquivosEm(const QString& pasta) {
        return QDir(pasta).entryList(QDir::Files);
    }
};

// Each case runs the program first, then has the module write the same rows elsewhere, and
// compares the two files byte for byte. The remaining checks cover the file's name, the listing on
// standard output and the closing message.
TEST_F(CargaInicialCliTest, filesOfTheLayoutGoToTheCompanysFolderAsTheModuleWritesThem) {
    // The keys are read from the database because the demo data is generated; the cases then hold
    // whatever codes it contains.
    const std::vector<std::string> grupos = pontas(Lista::Produtos);
    const std::vector<std::string> veiculos = pontas(Lista::Veiculos);
    // Builds the value of `--grupos` or `--codigos` with one unknown key at the end: keys 10 and
    // 20 with 999999 outside give `10,20,999999`.
    const auto junta = [](const std::vector<std::string>& chaves, const char* fora) {
        QStringList l;
        for (const std::string& c : chaves) {
            l << QString::fromStdString(c);
        }
        return l.join(',') + QLatin1Char(',') + QString::fromUtf8(fora);
    };
    // `argumentos` tells the program which rows to take and `chaves` tells the reference load, so
    // both must describe the same rows. `fora` appears in the arguments but never in `chaves`.
    struct Caso {
        int empresa;
        Lista lista;
        QStringList argumentos;
        std::set<std::string> chaves;  // the rows ticked; empty: all
        const char* prefixo;
        const char* mensagem;  // the writer's own success message, or none
        const char* fora;      // a key asked for that is not on the list, or none
    };
    // Used for the scripted dialogs of the reference load; the program's output is not searched
    // for it.
    const char* const sucesso = "Arquivo gerado com sucesso!";
    // In these cases the layout number equals the company number, so one field serves for both.
    // Company 5 has no vehicle case because its layout refuses `--veiculos`, which the next test
    // covers.
    const std::vector<Caso> casos = {
        {3,
         Lista::Produtos,
         {QStringLiteral("--produtos"), QStringLiteral("--todos")},
         {},
         "REMESSA_PRODUTO",
         sucesso,
         nullptr},
        {3,
         Lista::Veiculos,
         {QStringLiteral("--veiculos"), QStringLiteral("--codigos"), junta(veiculos, "999999")},
         {veiculos.begin(), veiculos.end()},
         "REMESSA_VEICULO",
         sucesso,
         "veículo 999999 não está na lista de veículos"},
        {3,
         Lista::Clientes,
         {QStringLiteral("--clientes"), QStringLiteral("--de"), kDe, QStringLiteral("--ate"), kAte},
         {},
         "REMESSA_CLIENTE",
         nullptr,
         nullptr},
        {5,
         Lista::Produtos,
         {QStringLiteral("--produtos"), QStringLiteral("--grupos"), junta(grupos, "999:999")},
         {grupos.begin(), grupos.end()},
         "REMESSA_PRODUTO",
         sucesso,
         "grupo 999:999 não está na lista de produtos"},
        {5,
         Lista::Clientes,
         {QStringLiteral("--clientes"), QStringLiteral("--de"), kDe, QStringLiteral("--ate"), kAte},
         {},
         "REMESSA_CLIENTE",
         sucesso,
         nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(carga(c.empresa, c.argumentos).join(' ').toStdString());
        // Earlier cases of the same company leave their files here. The folder must be emptied
        // before the run, since afterwards it is expected to hold exactly one file.
        for (const QString& n : arquivosEm(pasta(c.empresa))) {
            QFile::remove(QDir(pasta(c.empresa)).filePath(n));
        }
        const Execucao r = cli(carga(c.empresa, c.argumentos));
        ASSERT_EQ(r.status, 0) << r.erros.toStdString();
        // An unknown key among good ones is reported on standard error, yet the run still ends
        // with status 0 and writes the others.
        if (c.fora != nullptr) {
            EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.fora))) << r.erros.toStdString();
        }
        // The date is that of `kAgora`, the fixed server clock, so a product file is named
        // `REMESSA_PRODUTO-31-03-2026.txt` whatever day the test runs.
        const QString nome = QString::fromUtf8(c.prefixo) + QStringLiteral("-31-03-2026.txt");
        const QString esperado = QDir(pasta(c.empresa)).filePath(nome);
        // The listing and the folder are checked separately: the first shows that the program
        // names its file, the second that it wrote no other without saying so.
        EXPECT_EQ(r.arquivos(), QStringList{esperado}) << r.saida.toStdString();
        EXPECT_EQ(arquivosEm(pasta(c.empresa)), QStringList{nome});

        // Filled in by the `cargaDoModulo` call below, so it can be used only after that
        // comparison.
        int linhasLista = 0;
        const std::string escrito = leArquivo(esperado.toStdString());
        EXPECT_EQ(escrito,
                  cargaDoModulo(c.empresa, c.empresa, c.lista, c.chaves, c.mensagem, linhasLista));
        if (c.lista == Lista::Clientes) {
            // One line of 237 characters per row of the client list.
            EXPECT_GT(linhasLista, 0);
            // The 2 stands for the CR LF that ends each line: 10 clients make 10 * 239 = 2390
            // bytes. The size counts bytes, so the check also requires one byte per character.
            EXPECT_EQ(escrito.size(), static_cast<size_t>(linhasLista) * (237 + 2));
        } else {
            // Keeps two empty files from passing as equal.
            EXPECT_FALSE(escrito.empty());
        }
        // The closing message names the file and its records, one a line.
        std::size_t registros = 0;
        // Counts line ends, moving past both characters of each one found. In `a\r\nb\r\n` they
        // are found at 1 and 4, giving 2; a last line without its CR LF would not be counted.
        for (std::size_t i = escrito.find("\r\n"); i != std::string::npos;
             i = escrito.find("\r\n", i + 2)) {
            ++registros;
        }
        EXPECT_TRUE(
            r.erros.contains(QStringLiteral("informação: Arquivo %1 gravado: %2 registro(s).\n")
                                 .arg(esperado)
                                 .arg(registros)))
            << r.erros.toStdString();
    }
}

// The cases share one database and no folder is emptied between them, because a refused command
// must leave nothing behind.
TEST_F(CargaInicialCliTest, badArgumentsNameTheWordAndWriteNothing) {
    const QString e = QStringLiteral("--empresa"), p = QStringLiteral("--produtos"),
                  v = QStringLiteral("--veiculos"), c = QStringLiteral("--clientes"),
                  t = QStringLiteral("--todos"), g = QStringLiteral("--grupos"),
                  k = QStringLiteral("--codigos"), de = QStringLiteral("--de"),
                  ate = QStringLiteral("--ate"), ci = QStringLiteral("carga-inicial");
    struct Caso {
        QStringList argumentos;
        const char* mensagem;
    };
    // A list with a good first item, such as `1:1,1-2`, checks that the message names the item at
    // fault. Some messages stop in mid-sentence because just the beginning of standard error is
    // compared.
    const std::vector<Caso> casos = {
        {{ci, p, t}, "falta --empresa"},
        {{ci, e, QStringLiteral("3")}, "falta --produtos, --veiculos ou --clientes"},
        {{ci, e, QStringLiteral("3"), p, v, t}, "--produtos e --veiculos não combinam"},
        {{ci, e, QStringLiteral("3"), v, c, de, kDe, ate, kAte},
         "--veiculos e --clientes não combinam"},
        {{ci, e, QStringLiteral("3"), p}, "falta --todos ou --grupos"},
        {{ci, e, QStringLiteral("3"), v}, "falta --todos ou --codigos"},
        {{ci, e, QStringLiteral("3"), p, t, g, QStringLiteral("1:1")},
         "--todos e --grupos não combinam"},
        {{ci, e, QStringLiteral("3"), p, g, QStringLiteral("1:1,1-2")},
         "--grupos: '1-2' não é um par FAMÍLIA:GRUPO"},
        {{ci, e, QStringLiteral("3"), p, g, QStringLiteral(",")}, "--grupos: a lista está vazia"},
        {{ci, e, QStringLiteral("3"), p, k, QStringLiteral("1")},
         "--codigos não combina com --produtos"},
        {{ci, e, QStringLiteral("3"), v, g, QStringLiteral("1:1")},
         "--grupos não combina com --veiculos"},
        {{ci, e, QStringLiteral("3"), v, k, QStringLiteral("10,x")},
         "--codigos: 'x' não é um código de veículo"},
        {{ci, e, QStringLiteral("3"), v, t, de, kDe}, "--de não combina com --veiculos"},
        {{ci, e, QStringLiteral("3"), c, de, kDe}, "falta --ate"},
        {{ci, e, QStringLiteral("3"), c, t, de, kDe, ate, kAte},
         "--todos não combina com --clientes"},
        {{ci, e, QStringLiteral("3"), c, de, QStringLiteral("31/12/2026"), ate,
          QStringLiteral("01/01/2026")},
         "período invertido"},
        // What only the database can judge: the company and its layout.
        {{ci, e, QStringLiteral("99"), p, t}, "--empresa: empresa 99 não permitida"},
        {{ci, e, QStringLiteral("1"), p, t},
         "--empresa: a empresa 1 usa o layout 1, que não tem carga inicial"},
        {{ci, e, QStringLiteral("5"), v, t}, "--veiculos: a carga inicial do layout 5"},
        {{ci, e, QStringLiteral("4"), c, de, kDe, ate, kAte},
         "--clientes: a carga inicial do layout 4"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(' ').toStdString());
        const Execucao r = cli(caso.argumentos);
        // Status 2 is for refused arguments, as distinct from the 1 of a well-formed command that
        // finds nothing to send.
        EXPECT_EQ(r.status, 2);
        // The reason has to come first, with the usage text after it.
        EXPECT_TRUE(r.erros.startsWith(QString::fromUtf8(caso.mensagem))) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.contains(QStringLiteral("uso: carga-inicial --empresa N")))
            << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    }
    // One look after all the cases is enough: the five folders start empty, so a file written by
    // any case would still be there.
    for (int empresa = 1; empresa <= 5; ++empresa) {
        EXPECT_TRUE(arquivosEm(pasta(empresa)).isEmpty()) << empresa;
    }
}

// The arguments here are well formed, so they pass the checks of the previous test; the run then
// stops because its list or its ticks come out empty.
TEST_F(CargaInicialCliTest, nothingTickedOrNoClientExitsOneAndWritesNothing) {
    struct Caso {
        int empresa;
        QStringList argumentos;
        std::vector<const char*> mensagens;
    };
    // 999:999 and 999999 have the right form but match no row. January 2001 is a valid period
    // without orders in the demo data.
    const std::vector<Caso> casos = {
        {3,
         {QStringLiteral("--produtos"), QStringLiteral("--grupos"), QStringLiteral("999:999")},
         {"grupo 999:999 não está na lista de produtos", "grupos marcados: 0",
          integracao::kSelecioneUmRegistro}},
        {3,
         {QStringLiteral("--veiculos"), QStringLiteral("--codigos"), QStringLiteral("999999")},
         {"veículo 999999 não está na lista de veículos", integracao::kSelecioneUmVeiculo}},
        // Layout 4 sends its vehicles: nothing ticked, nothing sent.
        {4,
         {QStringLiteral("--veiculos"), QStringLiteral("--codigos"), QStringLiteral("999999")},
         {"veículos marcados: 0", integracao::kSelecioneUmVeiculo}},
        {5,
         {QStringLiteral("--clientes"), QStringLiteral("--de"), QStringLiteral("01/01/2001"),
          QStringLiteral("--ate"), QStringLiteral("31/01/2001")},
         {"clientes na lista: 0", "nenhum cliente com pedidos no período"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(carga(c.empresa, c.argumentos).join(' ').toStdString());
        const Execucao r = cli(carga(c.empresa, c.argumentos));
        EXPECT_EQ(r.status, 1);
        // Each message must appear somewhere on standard error; their order is not checked.
        for (const char* m : c.mensagens) {
            EXPECT_TRUE(r.erros.contains(QString::fromUtf8(m))) << r.erros.toStdString();
        }
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
        EXPECT_TRUE(arquivosEm(pasta(c.empresa)).isEmpty());
    }
}

// Layout 4 sends the ticked vehicles to the route planner's service and
// prints its log; a vehicle already registered is not sent again.
TEST_F(CargaInicialCliTest, vehiclesOfLayout4AreSentToTheServiceAndPrintedNotWritten) {
    // The simulator lives through both runs, so what the first one registers is still known to it
    // during the second.
    sim::RavexSimulator ravex;
    ravex.start();
    // The program takes the service's address from this row, so it must be in place before the
    // first run. The simulator is started first so that its address can be asked for.
    db_->exec("update nimbo_mat.integracao_api set url = '" + ravex.baseUrl() +
              "' where id_integracao_api = 1");
    Query q(conexao_);
    // Active vehicles without a service id, which is what makes them due for sending. The ordering
    // keeps the choice of two steady.
    q.setSql(
        "select e.codigo_equipamento, e.numero_placa from nimbo_fro.equipamento e "
        "where e.ativo_inativo = 'A' and e.id_integracao_ravex is null "
        "order by e.codigo_equipamento limit 2");
    q.open();
    // Fatal, because the arguments and the counts expected below all rest on having two vehicles.
    ASSERT_EQ(q.recordCount(), 2);
    QStringList codigos;
    std::vector<std::string> placas;
    for (; !q.eof(); q.next()) {
        codigos << QString::number(q.field(0).toInt());
        placas.push_back(q.field(1).toString());
    }
    const QStringList argumentos{QStringLiteral("--veiculos"), QStringLiteral("--codigos"),
                                 codigos.join(',')};
    Execucao r = cli(carga(4, argumentos));
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    // For this layout standard output carries the service's log in place of a list of files, with
    // one success line per vehicle.
    EXPECT_EQ(r.saida.count(QStringLiteral("[verde] Veículo enviado com sucesso...")), 2)
        << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("[vermelho]")));
    // The service is asked by plate, the database by code, so both values are kept from the query
    // above.
    for (const std::string& placa : placas) {
        EXPECT_NE(ravex.vehicleId(placa), 0) << placa;
    }
    EXPECT_TRUE(arquivosEm(pasta(4)).isEmpty());
    Query ids(conexao_);
    // Both vehicles were chosen for having no id, so a count of 2 shows that this run stored them,
    // and that the test's separate connection can see them.
    ids.setSql(
        "select count(*) from nimbo_fro.equipamento where id_integracao_ravex is not null "
        "and codigo_equipamento in (" +
        codigos.join(',').toStdString() + ")");
    ids.open();
    EXPECT_EQ(ids.field(0).toInt(), 2);
    EXPECT_TRUE(r.erros.contains(
        QStringLiteral("informação: Carga inicial enviada ao Ravex: 2 veículo(s) cadastrado(s), 0 "
                       "ignorado(s) (já cadastrado(s)), 0 com falha.\n")))
        << r.erros.toStdString();

    // Again: both are registered, so both are skipped.
    const std::size_t enviados = ravex.requestsTo("/api/veiculo", "POST").size();
    // The same arguments again. The number of POST requests was taken just before, and the
    // simulator's count runs over both runs, so an equal number afterwards means that no vehicle
    // was sent twice.
    r = cli(carga(4, argumentos));
    // Skipping every ticked vehicle still counts as success, unlike a run in which nothing was
    // ticked, which exits with 1.
    EXPECT_EQ(r.status, 0) << r.erros.toStdString();
    EXPECT_EQ(ravex.requestsTo("/api/veiculo", "POST").size(), enviados);
    EXPECT_TRUE(r.erros.contains(
        QStringLiteral("informação: Carga inicial enviada ao Ravex: 0 veículo(s) cadastrado(s), 2 "
                       "ignorado(s) (já cadastrado(s)), 0 com falha.\n")))
        << r.erros.toStdString();
}

}  // namespace
