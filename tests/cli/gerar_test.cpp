// `cli gerar` run as a program against a fresh database with the demo data of
// five companies (one per layout code): exit status, the files it lists and
// writes, the order-integration rows and the order lists afterwards.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "platform/core/datetime.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "sim/network.h"
#include "sim/ravex.h"
#include "testdb.h"
#include "workspace/comando_gerar.h"
#include "workspace/sql_pedidos.h"

namespace {

using platform::DateTime;
using platform::Value;
using platform::db::Query;

// A period that holds every order of the demo data, and one that holds none.
const QString kDe = QStringLiteral("01/01/2000");
// Written day first, as the command takes its dates. This must stay the same day as the DATA_FINAL
// given in lista(), or the lists the tests compare would cover another period than the runs.
const QString kAte = QStringLiteral("31/12/2099");
// January 2001 lies inside kDe-kAte and is well formed, so a run over it can fail only for want of
// orders, not because of its dates.
const QString kDeVazio = QStringLiteral("01/01/2001");
const QString kAteVazio = QStringLiteral("31/01/2001");

// The lines of a text file of the writers (CR LF at the end of each).
QStringList linhasDe(const QString& caminho) {
    // Opened without text mode, so the CR LF pairs reach the check below untouched.
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // by hand and the caller goes on with an empty list.
        ADD_FAILURE() << "cannot read " << caminho.toStdString();
        return {};
    }
    // Latin-1 turns each byte into one character, so the column positions used in
    // verificaPedidos() count bytes of the file, accented letters included.
    const QString texto = QString::fromLatin1(f.readAll());
    // An empty file fails here too, as does one whose last line was cut short.
    EXPECT_TRUE(texto.endsWith(QStringLiteral("\r\n"))) << caminho.toStdString();
    // Skipping empty parts drops the piece after the final CR LF; without it a file of three lines
    // would count as four.
    return texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// What a run on a layout writes and how its order file reads.
enum class Formato { Generico, Visilog, PathFind, Roadnet };

class GerarCliTest : public CliDemoTest {
protected:
    static QStringList gerar(int empresa, const std::vector<long long>& pedidos,
                             bool enviados = false, const QString& de = kDe,
                             const QString& ate = kAte) {
        QStringList lista;
        for (long long p : pedidos) {
            lista << QString::number(p);
        }
        QStringList a{QStringLiteral("gerar"),
                      QStringLiteral("--empresa"),
                      QString::number(empresa),
                      QStringLiteral("--de"),
                      de,
                      QStringLiteral("--ate"),
                      ate};
        // Without this flag the command works on "Pendentes".
        if (enviados) {
            a << QStringLiteral("--enviados");
        }
        return a << QStringLiteral("--pedidos") << lista.join(',');
    }

    // The orders of a list of the workspace for the period kDe-kAte, through
    // the module's own statement.
    std::vector<long long> lista(integracao::TipoLista tipo, int empresa) {
        // Uses the same SQL as the module, so a test sees an order move between lists by the
        // module's own rule and not by a copy of it.
        Query q(conexao_);
        q.setSql(integracao::sqlListaPedidos(tipo));
        q.setParam("CODIGO_EMPRESA", Value(empresa));
        // The same days as kDe and kAte. A list read here therefore covers the period of a run
        // made with the default dates of gerar().
        q.setParam("DATA_INICIAL", Value(DateTime::fromParts(2000, 1, 1)));
        q.setParam("DATA_FINAL", Value(DateTime::fromParts(2099, 12, 31)));
        q.open();
        std::vector<long long> out;
        for (; !q.eof(); q.next()) {
            // The order of the rows is kept: tests pick orders from the front and compare whole
            // vectors before and after a run.
            out.push_back(q.fieldByName("SEQUENCIAL_PEDIDO").toInt());
        }
        return out;
    }
    std::vector<long long> pendentes(int empresa) {
        return lista(integracao::TipoLista::Pendentes, empresa);
    }
    std::vector<long long> enviados(int empresa) {
        return lista(integracao::TipoLista::Enviados, empresa);
    }

    // The client an order goes to (the one its lines carry).
    std::string clienteDe(long long pedido) {
        // The consignee, when the order has one, takes the place of the buyer. Comparing the files
        // with codigo_cliente alone would fail for such orders.
        Query q(conexao_);
        q.setSql(
            "select coalesce(codigo_cliente_remessa, codigo_cliente) as c "
            "from nimbo_ven.pedido where sequencial_pedido = :P");
        q.setParam("P", Value(pedido));
        q.open();
        // An unknown order gives an empty string, which the per-company test rejects before it
        // uses the value.
        return q.eof() ? std::string() : q.fieldByName("C").toString();
    }

    // SITUACAO_INTEGRACAO and NOME_ARQUIVO of an order's integration row.
    std::optional<std::pair<std::string, std::string>> linhaIntegracao(long long pedido) {
        // No row and a row with some state are different answers: nullopt means the order was
        // never recorded, and several tests rely on just that.
        Query q(conexao_);
        q.setSql(
            "select situacao_integracao, nome_arquivo from nimbo_ven.pedido_integracao "
            "where sequencial_pedido = :P");
        q.setParam("P", Value(pedido));
        q.open();
        if (q.eof()) {
            return std::nullopt;
        }
        return std::make_pair(q.fieldByName("SITUACAO_INTEGRACAO").toString(),
                              q.fieldByName("NOME_ARQUIVO").toString());
    }

    // SITUACAO_INTEGRACAO and NOME_ARQUIVO of a client's integration row.
    std::optional<std::string> situacaoCliente(const std::string& cliente) {
        // Keeps "no row" apart from any state, since a client without a row counts as still to be
        // sent, just like one in state "P".
        const auto r = linhaCliente(cliente);
        return r ? std::optional<std::string>(r->first) : std::nullopt;
    }
    std::string arquivoCliente(const std::string& cliente) {
        // Here a missing row and an empty file name look the same; ask situacaoCliente() where the
        // difference matters.
        const auto r = linhaCliente(cliente);
        return r ? r->second : std::string();
    }
    std::optional<std::pair<std::string, std::string>> linhaCliente(const std::string& cliente) {
        Query q(conexao_);
        // The client code travels as text, the form clienteDe() returns, and is cast in the
        // statement so that it compares with the numeric column.
        q.setSql(
            "select situacao_integracao, nome_arquivo from nimbo_ven.cliente_integracao "
            "where codigo_cliente = :C::bigint");
        q.setParam("C", Value(cliente));
        q.open();
        if (q.eof()) {
            return std::nullopt;
        }
        return std::make_pair(q.fieldByName("SITUACAO_INTEGRACAO").toString(),
                              q.fieldByName("NOME_ARQUIVO").toString());
    }

    // Counts the rows of all companies together. Taken before and after a run, it shows a row
    // added for any order, not just for those asked for; a change to an existing row leaves it as
    // it was.
    long long linhasIntegracao() {
        Query q(conexao_);
        q.setSql("select count(*) as n from nimbo_ven.pedido_integracao");
        q.open();
        return q.fieldByName("N").toInt();
    }

    // Lets a test make sure that the demo data still pairs the company with the layout its
    // expectations were written for.
    int layoutDe(int empresa) {
        Query q(conexao_);
        q.setSql(
            "select layout_exportacao_dados as l from nimbo_ven.parametros "
            "where codigo_empresa = :E");
        q.setParam("E", Value(empresa));
        q.open();
        return static_cast<int>(q.fieldByName("L").toInt());
    }

    // Replaces the export folder the demo data gave the company. It has to be called before cli(),
    // since the folder is not among the arguments of the run.
    void defineCaminho(int empresa, const QString& caminho) {
        Query q(conexao_);
        q.setSql(
            "update nimbo_ven.parametros set caminho_gravacao_arquivo_exp = :P "
            "where codigo_empresa = :E");
        q.setParam("P", Value(caminho.toStdString()));
        q.setParam("E", Value(empresa));
        q.execSql();
    }

    // Layout 4's service (API 1 of the demo data) answers at the simulator.
    void usaRavex(const sim::RavexSimulator& ravex) {
        db_->exec("update nimbo_mat.integracao_api set url = '" + ravex.baseUrl() +
                  "' where id_integracao_api = 1");
    }

    // Plain files directly in the folder, by absolute path so that two snapshots can be compared.
    // A folder that does not exist gives an empty set, the same as an empty one.
    static std::set<QString> arquivosEm(const QString& dir) {
        std::set<QString> out;
        for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files)) {
            out.insert(f.absoluteFilePath());
        }
        return out;
    }

    // Each exported order has its line in the order file, with its number and
    // its client at their places; no other order has one.
    void verificaPedidos(Formato formato, const QString& arquivo,
                         const std::map<long long, std::string>& esperados) {
        // The ASSERTs below leave only this method, not the test that called it; the failure is
        // recorded and the caller carries on.
        SCOPED_TRACE(arquivo.toStdString());
        // Order number to client, as read from the file. Comparing the whole map at the end finds
        // missing orders, foreign orders and wrong clients in one step.
        std::map<long long, std::string> lidos;
        // The spreadsheet is a binary file, so it is read by a small Python script; the other
        // formats are text and are cut up here.
        if (formato == Formato::Visilog) {
            QProcess leitor;
            // Needs Python with the xlrd module at this path. The script joins the cells with '|'
            // as strings, so a cell stored as a number would raise an error and cut the output
            // short: the order and the client must be text cells.
            leitor.start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys, xlrd\n"
                                         "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                         "print(s.name)\n"
                                         "for r in range(s.nrows):\n"
                                         "    print(s.cell_value(r, 0) + '|' + "
                                         "s.cell_value(r, 1))\n"),
                          arquivo});
            // Also false when Python could not be started at all.
            ASSERT_TRUE(leitor.waitForFinished(60000));
            const QStringList linhas =
                QString::fromUtf8(leitor.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            // The sheet's name and the heading row come first and must be there before they are
            // indexed.
            ASSERT_GE(linhas.size(), 2) << leitor.readAllStandardError().toStdString();
            EXPECT_EQ(linhas[0], QStringLiteral("Pedidos_xls"));
            EXPECT_EQ(linhas[1], QStringLiteral("Documento|CNPJ Cliente"));
            for (int i = 2; i < linhas.size(); ++i) {
                const QStringList c = linhas[i].split('|');
                ASSERT_EQ(c.size(), 2) << linhas[i].toStdString();
                // The number is compared as a number, the client as the exact text of its cell.
                lidos[c[0].toLongLong()] = c[1].toStdString();
            }
            // The map would fold an order written twice into one entry, so the rows are counted as
            // well: three orders must give five lines, two of them the name and the heading.
            EXPECT_EQ(linhas.size() - 2, static_cast<int>(esperados.size()));
        } else {
            const QStringList linhas = linhasDe(arquivo);
            // One line per order. The count finds a repeated order, which the map alone would
            // hide.
            EXPECT_EQ(linhas.size(), static_cast<int>(esperados.size()));
            for (const QString& l : linhas) {
                switch (formato) {
                    case Formato::Generico:
                        // client 1-15 and order 16-30, both padded on the left
                        ASSERT_EQ(l.size(), 63) << l.toStdString();
                        // Columns are counted from 1 in the note above and from 0 in mid(), so
                        // 16-30 becomes mid(15, 15). The padding has to be trimmed before the
                        // values are compared.
                        lidos[l.mid(15, 15).trimmed().toLongLong()] =
                            l.mid(0, 15).trimmed().toStdString();
                        break;
                    case Formato::PathFind:
                        // header: client 20-34, delivery kind 35, order 44-58 (zeros)
                        ASSERT_GE(l.size(), 118 + 68) << l.toStdString();
                        // Position 35 counted from 1 is index 34 here.
                        EXPECT_EQ(l.mid(34, 1), QStringLiteral("O"));
                        // Order 44-58 is mid(43, 15) and client 20-34 is mid(19, 15). The
                        // conversion drops the leading zeros, so 000000000000123 reads as 123,
                        // while the client is padded with blanks and needs trimming.
                        lidos[l.mid(43, 15).toLongLong()] = l.mid(19, 15).trimmed().toStdString();
                        break;
                    case Formato::Roadnet: {
                        const QStringList c = l.split(';');
                        // split() keeps empty fields here, so a line with a blank value still has
                        // seven; a different count means a separator was added or lost.
                        ASSERT_EQ(c.size(), 7) << l.toStdString();
                        lidos[c[0].toLongLong()] = c[1].toStdString();
                        break;
                    }
                    // Already read in the branch above; the case is here so that the switch names
                    // each value of Formato.
                    case Formato::Visilog:
                        break;
                }
            }
        }
        // Reached only when each line had the expected shape, as a malformed one returns earlier.
        EXPECT_EQ(lidos, esperados);
    }
};

// The one listed file whose name starts with `prefixo`.
QString arquivoComPrefixo(const QStringList& arquivos, const QString& prefixo) {
    // The comparison heeds case, which keeps Roadnet's "Pedido" apart from names in capitals. Only
    // the file name is looked at, so the folder cannot match by accident.
    QStringList achados;
    for (const QString& a : arquivos) {
        if (QFileInfo(a).fileName().startsWith(prefixo)) {
            achados << a;
        }
    }
    EXPECT_EQ(achados.size(), 1) << prefixo.toStdString() << " in "
                                 << arquivos.join(' ').toStdString();
    // value(0) gives an empty string when nothing matched instead of reading past the list, so
    // callers check for an empty result before they open the file. With several matches the
    // failure is already recorded and the first one is returned.
    return achados.value(0);
}

// One company's expectations for two runs over the same orders, first from "Pendentes" and then
// from "Enviados". The two halves are separate because a layout may write other files the second
// time, as company 5 does.
struct CasoEmpresa {
    int empresa;
    // Checked against the database before the runs, so changed demo data shows up as a wrong
    // layout and not as a puzzling file error.
    int layout;
    // "Pendentes": the files' names (without stamp) and the order file's.
    std::vector<const char*> prefixos;
    // Must also be one of the prefixes above, since the order file is looked up among the listed
    // files.
    const char* prefixoPedidos;
    Formato formato;
    bool caminhoCompleto;  // NOME_ARQUIVO holds the folder too
    // "Enviados": the same again.
    std::vector<const char*> prefixosEnviados;
    const char* prefixoPedidosEnviados;
    Formato formatoEnviados;
    // Looked for on standard error; nullptr skips the check.
    const char* perguntaEnviados;  // a question the second run meets, or none
};

// Takes three pending orders of each company and exports them twice. The second run depends on the
// first, which is what puts the orders on "Enviados". Company 4 is left out because its layout
// sends to a service and writes no files; it has its own test.
TEST_F(GerarCliTest, gerarPerCompany_writesTheLayoutsFilesAndMovesTheOrdersToEnviados) {
    // This case is about the files; the customers' check before them has
    // a case of its own.
    db_->exec("update nimbo_ven.categoria_pedido set consulta_sit_cliente_sefaz = 0");
    const std::vector<CasoEmpresa> casos = {
        {1,
         1,
         {"CLI", "PED"},
         "PED",
         Formato::Generico,
         false,
         {"CLI", "PED"},
         "PED",
         Formato::Generico,
         nullptr},
        // The second run falls in the same second (the clock is pinned): the
        // spreadsheets exist and the overwrite question is answered Yes.
        {2,
         2,
         {"CLI", "PED"},
         "PED",
         Formato::Visilog,
         false,
         {"CLI", "PED"},
         "PED",
         Formato::Visilog,
         "O Arquivo informado já existe."},
        {3,
         3,
         {"REMESSA_CLIENTE", "REMESSA_PRODUTO", "REMESSA_PEDIDO"},
         "REMESSA_PEDIDO",
         Formato::PathFind,
         true,
         {"REMESSA_CLIENTE", "REMESSA_PRODUTO", "REMESSA_PEDIDO"},
         "REMESSA_PEDIDO",
         Formato::PathFind,
         nullptr},
        // Roadnet on "Pendentes"; "Enviados" writes the PathFind files.
        {5,
         5,
         {"REMESSA_CLIENTE", "Pedido", "Produto"},
         "Pedido",
         Formato::Roadnet,
         true,
         {"REMESSA_CLIENTE", "REMESSA_PRODUTO", "REMESSA_PEDIDO"},
         "REMESSA_PEDIDO",
         Formato::PathFind,
         nullptr},
    };
    for (const CasoEmpresa& caso : casos) {
        SCOPED_TRACE("empresa " + std::to_string(caso.empresa));
        ASSERT_EQ(layoutDe(caso.empresa), caso.layout);
        // Read once, before both runs. Each run is compared with this same list, so the second one
        // must leave the orders where the first put them.
        const std::vector<long long> antes = pendentes(caso.empresa);
        // Three orders are exported, so a fourth is needed to show that an order not chosen stays
        // pending.
        ASSERT_GE(antes.size(), 4u);
        const std::vector<long long> escolhidos(antes.begin(), antes.begin() + 3);
        std::map<long long, std::string> esperados;
        // Worked out before any run, because the export itself changes the clients' state. Being a
        // set, it holds a client with several of the chosen orders once.
        std::set<std::string> devidos;  // clients without an integration row or with "P"
        for (long long p : escolhidos) {
            esperados[p] = clienteDe(p);
            ASSERT_FALSE(esperados[p].empty());
            const auto c = situacaoCliente(esperados[p]);
            if (!c || *c == "P") {
                devidos.insert(esperados[p]);
            }
        }
        if (caso.layout == 2) {
            // The run on "Pendentes" writes the client spreadsheet only for
            // clients not yet integrated; the data must hold one.
            ASSERT_FALSE(devidos.empty());
        }

        // The order of the two values matters: "Enviados" holds the chosen orders only after the
        // "Pendentes" run.
        for (const bool naAbaEnviados : {false, true}) {
            SCOPED_TRACE(naAbaEnviados ? "Enviados" : "Pendentes");
            const auto& prefixos = naAbaEnviados ? caso.prefixosEnviados : caso.prefixos;
            const QString prefixoPedidos = QString::fromUtf8(
                naAbaEnviados ? caso.prefixoPedidosEnviados : caso.prefixoPedidos);
            const Formato formato = naAbaEnviados ? caso.formatoEnviados : caso.formato;
            // The second run finds the first one's files in the folder, so only a snapshot taken
            // now can tell which files this run added.
            const std::set<QString> jaHavia = arquivosEm(pasta(caso.empresa));

            const Execucao r = cli(gerar(caso.empresa, escolhidos, naAbaEnviados));
            // Ends the whole test, the remaining companies included, since nothing below makes
            // sense after a failed run.
            ASSERT_EQ(r.status, 0) << r.erros.toStdString();
            EXPECT_TRUE(r.erros.contains(QString::fromUtf8(
                naAbaEnviados ? integracao::kConfirmaEnviados : integracao::kConfirmaPendentes)))
                << r.erros.toStdString();
            EXPECT_TRUE(r.erros.contains(QStringLiteral("pedidos marcados: 3")))
                << r.erros.toStdString();
            if (naAbaEnviados && caso.perguntaEnviados) {
                EXPECT_TRUE(r.erros.contains(QString::fromUtf8(caso.perguntaEnviados)))
                    << r.erros.toStdString();
            }

            // Every file listed is in the company's folder and carries lines;
            // one file per name of the layout.
            const QStringList arquivos = r.arquivos();
            // With this count right and each prefix below found exactly once, the list has no room
            // for an unexpected file.
            EXPECT_EQ(arquivos.size(), static_cast<int>(prefixos.size())) << r.saida.toStdString();
            for (const QString& a : arquivos) {
                const QFileInfo f(a);
                EXPECT_TRUE(f.exists()) << a.toStdString();
                EXPECT_EQ(f.absolutePath(), QDir(pasta(caso.empresa)).absolutePath())
                    << a.toStdString();
                EXPECT_GT(f.size(), 0) << a.toStdString();
            }
            for (const char* prefixo : prefixos) {
                // Called for the check inside it; the name returned is not needed here.
                arquivoComPrefixo(arquivos, QString::fromUtf8(prefixo));
            }
            // Nothing was written into the folder that the run did not list.
            std::set<QString> novos;
            // What is in the folder now, less what was there before, less what the run listed,
            // must leave nothing. Three new files that are all listed leave an empty set, while a
            // fourth, unlisted one would remain. An overwritten file was there before and does not
            // count as new.
            for (const QString& a : arquivosEm(pasta(caso.empresa))) {
                if (!jaHavia.count(a)) {
                    novos.insert(a);
                }
            }
            for (const QString& a : arquivos) {
                novos.erase(QFileInfo(a).absoluteFilePath());
            }
            // The message is built only when the check fails, that is when the set has a first
            // element to read.
            EXPECT_TRUE(novos.empty()) << novos.begin()->toStdString();

            const QString pedidosArq = arquivoComPrefixo(arquivos, prefixoPedidos);
            ASSERT_FALSE(pedidosArq.isEmpty());
            verificaPedidos(formato, pedidosArq, esperados);
            // Company 5 writes this file only in its first run; the second uses the PathFind
            // names.
            if (caso.formato == Formato::Roadnet && !naAbaEnviados) {
                // The order-item file: the lines of the exported orders only.
                const QStringList itens = linhasDe(arquivoComPrefixo(arquivos, "Produto"));
                EXPECT_FALSE(itens.isEmpty());
                for (const QString& l : itens) {
                    // The first field is the order number. An order may have several items, so the
                    // number of lines is not compared with the number of orders.
                    EXPECT_TRUE(esperados.count(l.section(';', 0, 0).toLongLong()))
                        << l.toStdString();
                }
            }

            // The name comes from this run's own listing, so the second run must also replace what
            // the first one recorded. For company 5 the row goes from the path of a "Pedido" file
            // to that of a "REMESSA_PEDIDO" file.
            const std::string nomeEsperado = caso.caminhoCompleto
                                                 ? pedidosArq.toStdString()
                                                 : QFileInfo(pedidosArq).fileName().toStdString();
            for (long long p : escolhidos) {
                const auto linha = linhaIntegracao(p);
                ASSERT_TRUE(linha.has_value()) << p;
                EXPECT_EQ(linha->first, "E") << p;
                EXPECT_EQ(linha->second, nomeEsperado) << p;
            }

            // Only the first run is checked, against the clients that were due before it; by the
            // second they are already in state "E".
            if (caso.layout == 2 && !naAbaEnviados) {
                const QString clientes = arquivoComPrefixo(arquivos, QStringLiteral("CLI"));
                for (const std::string& c : devidos) {
                    EXPECT_EQ(situacaoCliente(c), std::optional<std::string>("E")) << c;
                    EXPECT_EQ(arquivoCliente(c), QFileInfo(clientes).fileName().toStdString()) << c;
                }
            }

            // The exported orders left "Pendentes" for "Enviados"; the others stay.
            const std::vector<long long> agora = pendentes(caso.empresa);
            const std::vector<long long> noEnviados = enviados(caso.empresa);
            for (long long p : antes) {
                const bool exportado =
                    std::find(escolhidos.begin(), escolhidos.end(), p) != escolhidos.end();
                // Counting, where a search would do, also rejects an order listed twice. A chosen
                // order must give 0 on "Pendentes" and 1 on "Enviados", another one 1 and 0.
                EXPECT_EQ(std::count(agora.begin(), agora.end(), p), exportado ? 0 : 1) << p;
                EXPECT_EQ(std::count(noEnviados.begin(), noEnviados.end(), p), exportado ? 1 : 0)
                    << p;
            }
        }
    }
}

// From "Pendentes" the customers are checked first: one line per checked
// order on standard error; the orders of blocked customers are not
// exported, are marked "B" with their history and block rows, and show on
// the inconsistent list; every other answer leaves the order exported.
TEST_F(GerarCliTest, gerarChecksTheCustomersFirstAndLeavesTheBlockedOnesOut) {
    // Unlike the per-company test, this one leaves the customers' check switched on as the demo
    // data sets it.
    for (int empresa : {1, 3}) {
        SCOPED_TRACE(empresa);
        const std::vector<long long> antes = pendentes(empresa);
        const Execucao r = cli({QStringLiteral("gerar"), QStringLiteral("--empresa"),
                                QString::number(empresa), QStringLiteral("--de"), kDe,
                                QStringLiteral("--ate"), kAte, QStringLiteral("--todos")});
        ASSERT_EQ(r.status, 0) << r.erros.toStdString();
        std::set<long long> bloqueados;
        std::map<std::string, int> situacoes;
        for (const QString& l : r.erros.split('\n')) {
            const QStringList campos = l.split(';');
            // Standard error carries other messages too. A line counts as a checked order only
            // with four fields and a number first; toLongLong() gives 0 for text, so other lines
            // drop out.
            if (campos.size() != 4 || campos[0].toLongLong() == 0) {
                continue;
            }
            situacoes[campos[2].toStdString()]++;
            // The last field must agree with the third: SIM for BLOQUEADO and NÃO for any other
            // answer.
            EXPECT_EQ(campos[3], campos[2] == QStringLiteral("BLOQUEADO") ? QStringLiteral("SIM")
                                                                          : QStringLiteral("NÃO"))
                << l.toStdString();
            if (campos[2] == QStringLiteral("BLOQUEADO")) {
                // Holds order numbers, not customers: a blocked customer with two orders adds two.
                bloqueados.insert(campos[0].toLongLong());
            }
        }
        // The demo data gives every company blocked customers and customers
        // the middleware answers nothing definite for.
        EXPECT_GT(situacoes["BLOQUEADO"], 0) << r.erros.toStdString();
        EXPECT_GT(situacoes["ISENTO"], 0) << r.erros.toStdString();
        EXPECT_GT(situacoes["HABILITADO"], 0) << r.erros.toStdString();
        EXPECT_EQ(situacoes["***ERRO NA CONSULTA A SEFAZ***"], 0) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.contains(QStringLiteral("pedidos bloqueados na SEFAZ: ") +
                                     QString::number(bloqueados.size())));

        const std::vector<long long> inconsistentes =
            lista(integracao::TipoLista::Inconsistentes, empresa);
        for (long long p : antes) {
            const bool bloqueado = bloqueados.count(p) > 0;
            EXPECT_EQ(linhaIntegracao(p).has_value(), !bloqueado) << p;
            EXPECT_EQ(std::count(inconsistentes.begin(), inconsistentes.end(), p),
                      bloqueado ? 1 : 0)
                << p;
        }
        // Counts the blocked orders that carry the mark and both kinds of record. The records are
        // tested with exists and not joined, so a customer with several rows still counts once per
        // order. Matching the time exactly works because SetUp pins the database's clock to
        // kAgora.
        Query historico(conexao_);
        historico.setSql(
            "select count(*) from nimbo_ven.pedido p where p.sequencial_pedido = "
            "any(cast(:P as bigint[])) and p.situacao_sintegra = 'B' and exists (select 1 from "
            "nimbo_fin.historico_bloqueio_cliente h where h.codigo_cliente = p.codigo_cliente "
            "and h.data = cast(:AGORA as timestamp)) and exists (select 1 from "
            "nimbo_fin.ocorrencia_cliente o where o.codigo_cliente = p.codigo_cliente and "
            "o.data = cast(:AGORA as timestamp) and o.arquivo like '%<cStat>%')");
        // Builds a PostgreSQL array literal. The comma goes in once something follows the brace,
        // so 101 and 102 give {101,102}, and no orders give {}.
        std::string arr = "{";
        for (long long p : bloqueados) {
            arr += (arr.size() > 1 ? "," : "") + std::to_string(p);
        }
        historico.setParam("P", Value(arr + "}"));
        historico.setParam("AGORA", Value(kAgora));
        historico.open();
        // Equal only if none of the blocked orders lacks its mark, its history or its occurrence.
        EXPECT_EQ(historico.field(0).toInt(), static_cast<long long>(bloqueados.size()));
    }
}

// With the NF-e middleware unreachable no customer is checked: the export
// goes on with every order, and standard error says how many orders went
// unchecked and why.
TEST_F(GerarCliTest, gerarWithTheMiddlewareUnreachable_saysHowManyOrdersWentUnchecked) {
    const std::string endereco = "http://127.0.0.1:" + std::to_string(nfe_.port());
    nfe_.stop();
    const std::vector<long long> antes = pendentes(1);
    const Execucao r = cli({QStringLiteral("gerar"), QStringLiteral("--empresa"),
                            QStringLiteral("1"), QStringLiteral("--de"), kDe,
                            QStringLiteral("--ate"), kAte, QStringLiteral("--todos")});
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    int isentos = 0;
    for (const QString& l : r.erros.split('\n')) {
        const QStringList campos = l.split(';');
        if (campos.size() == 4 && campos[0].toLongLong() != 0) {
            EXPECT_NE(campos[2], QStringLiteral("BLOQUEADO")) << l.toStdString();
            isentos += campos[2] == QStringLiteral("ISENTO") ? 1 : 0;
        }
    }
    ASSERT_GT(isentos, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.split('\n').contains(QString::fromStdString(
        "Atenção! " + std::to_string(isentos) +
        " pedido(s) ficaram sem resposta da SEFAZ porque a conexão com o middleware NF-e (" +
        endereco + ") foi recusada. Esses pedidos seguem na exportação sem a consulta.")))
        << r.erros.toStdString();
    for (long long p : antes) {
        EXPECT_TRUE(linhaIntegracao(p).has_value()) << p;
    }
}

// Layout 4 sends the ticked orders to the route planner's service instead of
// writing files, and prints the service's log; a run that fails halfway is
// resumed by the next one, which sends only what is missing.
TEST_F(GerarCliTest, gerarOnTheRavexLayout_sendsTheOrdersPrintsTheLogAndResumesAfterAFailure) {
    ASSERT_EQ(layoutDe(4), 4);
    sim::RavexSimulator ravex;
    ravex.start();
    usaRavex(ravex);
    const std::vector<long long> antes = pendentes(4);
    ASSERT_GE(antes.size(), 3u);
    const std::vector<long long> escolhidos{antes[0], antes[1], antes[2]};

    // The first order's first item is refused: the run stops there, the
    // order's id at the service kept.
    ravex.queueReply("POST", "/api/pedido/:id/item",
                     sim::Reply::json(500, R"({"success":false,"message":"indisponível"})"));
    Execucao r = cli(gerar(4, {escolhidos[0]}));
    EXPECT_EQ(r.status, 1) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.contains(
        QStringLiteral("[vermelho] Atenção! Falha no Envio de Itens do Pedido - ")))
        << r.saida.toStdString();
    EXPECT_TRUE(arquivosEm(pasta(4)).empty());
    // The command line answers the question itself and prints the counts.
    EXPECT_TRUE(
        r.erros.contains(QStringLiteral("confirmação (Sim): Enviar 1 pedido(s) ao Ravex?\n")))
        << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains(
        QStringLiteral("aviso: Envio ao Ravex: 0 pedido(s) enviado(s), 0 ignorado(s) (já "
                       "integrado(s)), 1 com falha.\n")))
        << r.erros.toStdString();
    std::vector<long long> faltam = pendentes(4);
    EXPECT_EQ(std::count(faltam.begin(), faltam.end(), escolhidos[0]), 1);
    const int idPrimeiro = ravex.orderId(std::to_string(escolhidos[0]));
    EXPECT_NE(idPrimeiro, 0);

    // Again with all three: the first order is not sent again, only its
    // items; the others go whole, each printed as integrated.
    r = cli(gerar(4, escolhidos));
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("[vermelho]"))) << r.saida.toStdString();
    for (long long p : escolhidos) {
        EXPECT_TRUE(
            r.saida.contains(QStringLiteral("[verde] Pedido %1 integrado com sucesso...").arg(p)))
            << p;
        EXPECT_NE(ravex.orderId(std::to_string(p)), 0) << p;
    }
    EXPECT_TRUE(r.erros.contains(QStringLiteral("pedidos registrados como enviados: 3")))
        << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains(
        QStringLiteral("informação: Envio ao Ravex: 3 pedido(s) enviado(s), 0 ignorado(s) (já "
                       "integrado(s)), 0 com falha.\n")))
        << r.erros.toStdString();
    EXPECT_EQ(ravex.requestsTo("/api/pedido", "POST").size(), 3u);
    EXPECT_EQ(ravex.orderId(std::to_string(escolhidos[0])), idPrimeiro);
    // Counts over the three orders.
    auto conta = [&](const std::string& sql) {
        Query q(conexao_);
        q.setSql(sql + " in (:A, :B, :C)");
        q.setParam("A", Value(escolhidos[0]));
        q.setParam("B", Value(escolhidos[1]));
        q.setParam("C", Value(escolhidos[2]));
        q.open();
        return q.field(0).toInt();
    };
    EXPECT_EQ(conta("select count(*) from nimbo_ven.pedido_integracao i join nimbo_ven.pedido p "
                    "using (sequencial_pedido) where i.situacao_integracao = 'E' and "
                    "i.nome_arquivo = 'API' and p.id_integracao_ravex is not null and "
                    "i.sequencial_pedido"),
              3);
    EXPECT_EQ(conta("select count(*) from nimbo_ven.item_pedido where id_integracao_ravex is "
                    "null and sequencial_pedido"),
              0);

    // Nothing left to send: the orders are no longer pending.
    r = cli(gerar(4, escolhidos));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.erros.contains(QStringLiteral("nenhum pedido marcado"))) << r.erros.toStdString();
}

// Layout 4: Ctrl-C while the orders go stops the send after the order
// under way: those printed as integrated are marked, the others untouched,
// the log ends with the summary and the exit status is 130; the next run
// sends the rest.
TEST_F(GerarCliTest, gerarOnTheRavexLayout_ctrlCStopsAfterTheOrdersUnderWay_exits130) {
    ASSERT_EQ(layoutDe(4), 4);
    sim::RavexSimulator ravex;
    ravex.start();
    usaRavex(ravex);
    // slow enough for the signal to come while orders are still left
    sim::NetworkProfile rede;
    rede.latencyMs = 150;
    ravex.setNetworkProfile(rede);
    const std::vector<long long> antes = pendentes(4);
    ASSERT_GE(antes.size(), 3u);
    // one order at a time, as the settings may say
    QFile ini(base_.path() + QStringLiteral("/integracao_roteirizacao.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Sefaz]\nTempoLimiteMs=1000\n[Ravex]\nPedidosSimultaneos=1\n");
    ini.close();

    QProcess p;
    preparaCli(p, gerar(4, antes));
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    QByteArray saida;
    while (!saida.contains("[verde] Pedido ") && p.state() == QProcess::Running) {
        p.waitForReadyRead(1000);
        saida += p.readAllStandardOutput();
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGINT), 0);
    ASSERT_TRUE(p.waitForFinished(5 * 60 * 1000));
    saida += p.readAllStandardOutput();
    const QString log = QString::fromUtf8(saida);
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 130) << erros.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("[vermelho]"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[destaque] Envio interrompido pelo usuário: ")))
        << log.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("envio interrompido (Ctrl-C): ")))
        << erros.toStdString();
    // Marked: exactly the orders the log calls integrated.
    std::vector<long long> integrados;
    std::vector<long long> faltam;
    for (long long pedido : antes) {
        const bool marcado =
            valor(
                "select count(*) from nimbo_ven.pedido_integracao where situacao_integracao = "
                "'E' and sequencial_pedido = " +
                std::to_string(pedido)) == "1";
        EXPECT_EQ(
            marcado,
            log.contains(QStringLiteral("[verde] Pedido %1 integrado com sucesso...").arg(pedido)))
            << pedido;
        (marcado ? integrados : faltam).push_back(pedido);
        if (!marcado) {
            EXPECT_EQ(ravex.orderId(std::to_string(pedido)), 0) << pedido;
        }
    }
    EXPECT_FALSE(integrados.empty());
    ASSERT_FALSE(faltam.empty());

    ravex.setNetworkProfile(sim::NetworkProfile());
    const Execucao r = cli(gerar(4, faltam));
    EXPECT_EQ(r.status, 0) << r.erros.toStdString() << r.saida.toStdString();
    EXPECT_EQ(ravex.requestsTo("/api/pedido", "POST").size(), antes.size());
    for (long long pedido : antes) {
        EXPECT_EQ(valor("select count(*) from nimbo_ven.pedido_integracao where "
                        "situacao_integracao = 'E' and sequencial_pedido = " +
                        std::to_string(pedido)),
                  "1")
            << pedido;
    }
}

// Layout 4: a send that ends on an error the service's log shows in black
// (here the database refusing the order's integration row) is a failure:
// exit 1, and the order is not counted as sent.
TEST_F(GerarCliTest, gerarOnTheRavexLayout_endedByAnErrorInABlackLine_exits1) {
    ASSERT_EQ(layoutDe(4), 4);
    sim::RavexSimulator ravex;
    ravex.start();
    usaRavex(ravex);
    db_->exec(
        "create function nimbo_ven.recusa_teste() returns trigger language plpgsql as $$ "
        "begin raise exception 'integração recusada'; end $$");
    db_->exec(
        "create trigger recusa_teste before insert or update on nimbo_ven.pedido_integracao "
        "for each row execute function nimbo_ven.recusa_teste()");
    const std::vector<long long> antes = pendentes(4);
    ASSERT_FALSE(antes.empty());

    const Execucao r = cli(gerar(4, {antes[0]}));
    EXPECT_EQ(r.status, 1) << r.saida.toStdString() << r.erros.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("integração recusada"))) << r.saida.toStdString();
    EXPECT_TRUE(r.erros.contains(QStringLiteral("pedidos registrados como enviados: 0")))
        << r.erros.toStdString();
    const std::vector<long long> depois = pendentes(4);
    EXPECT_EQ(std::count(depois.begin(), depois.end(), antes[0]), 1);
}

// A run killed halfway (kill -9 while it waits on the service) leaves no id
// stored without the log row of the call that handed it out: each id and its
// log row reach the database together. The service holds back its 12th item
// reply; the run is killed once the ids of the orders sent so far are in.
TEST_F(GerarCliTest, gerarOnTheRavexLayout_killedHalfway_leavesNoStoredIdWithoutItsLogRow) {
    ASSERT_EQ(layoutDe(4), 4);
    sim::RavexSimulator ravex;
    constexpr int kItemRetido = 12;
    std::atomic<int> itens{0};
    ravex.addResource("POST", "/api/pedido/:id/item",
                      [&itens](const sim::Request&, const sim::PathParams&) {
                          const int n = ++itens;
                          sim::Reply r = sim::Reply::json(
                              200, R"({"success":true,"data":)" + std::to_string(7000 + n) + "}");
                          if (n == kItemRetido) {
                              r.delayMs = 10 * 60 * 1000;  // until the simulator stops
                          }
                          return r;
                      });
    ravex.start();
    usaRavex(ravex);

    // "kind key id" of every Ravex id the order run stores, and of those
    // without a log row of their resource (state and city: one that names
    // the id).
    const std::string kIds = R"(
with log as (select upper(r.nome_recurso) recurso, l.chave, l.json_retorno
               from nimbo_mat.integracao_log l
               join nimbo_mat.integracao_recurso r using (id_integracao_recurso)),
ids as (
select 'item' tipo, i.sequencial_item_pedido::text chave, i.id_integracao_ravex id,
       exists (select 1 from log where recurso = 'ENVIARITENSPEDIDO'
                                   and log.chave = i.sequencial_item_pedido::text) com_log
  from nimbo_ven.item_pedido i where i.id_integracao_ravex is not null
union all
select 'pedido', p.sequencial_pedido::text, p.id_integracao_ravex,
       exists (select 1 from log where recurso = 'ENVIARPEDIDO' and log.chave = p.id_integracao_ravex)
  from nimbo_ven.pedido p where p.id_integracao_ravex is not null
union all
select 'produto', p.sequencial_produto::text, p.id_integracao_ravex,
       exists (select 1 from log where recurso = 'ENVIARPRODUTOS'
                                   and log.chave = p.sequencial_produto::text)
  from nimbo_ven.produto p where p.id_integracao_ravex is not null
union all
select 'cliente', c.codigo_cliente::text, c.id_integracao_ravex,
       exists (select 1 from log where recurso = 'ENVIARPONTOREFERENCIA'
                                   and log.chave = c.id_integracao_ravex)
  from nimbo_fin.cliente c where c.id_integracao_ravex is not null
union all
select 'tipo', t.sequencial_tipo_cliente::text, t.id_integracao_ravex,
       exists (select 1 from log where recurso = 'ENVIARGRUPOREFERENCIA'
                                   and strpos(log.json_retorno, t.id_integracao_ravex) > 0)
  from nimbo_fin.tipo_cliente t where t.id_integracao_ravex is not null
union all
select 'estado ' || o.origem, o.chave, o.id,
       exists (select 1 from log where recurso = 'OBTERESTADO' and strpos(log.json_retorno, o.id) > 0)
  from (select 'cliente' origem, codigo_cliente::text chave, id_uf_ravex id from nimbo_fin.cliente
        union all
        select 'local', sequencial_local_entrega::text, id_uf_ravex from nimbo_fin.local_entrega) o
 where o.id is not null
union all
select 'cidade ' || o.origem, o.chave, o.id,
       exists (select 1 from log where recurso = 'OBTERCIDADE' and strpos(log.json_retorno, o.id) > 0)
  from (select 'cliente' origem, codigo_cliente::text chave, id_cidade_ravex id
          from nimbo_fin.cliente
        union all
        select 'local', sequencial_local_entrega::text, id_cidade_ravex
          from nimbo_fin.local_entrega) o
 where o.id is not null)
select tipo || ' ' || chave || ' ' || id linha, com_log::integer com_log from ids)";
    const auto leIds = [&](bool soSemLog) {
        Query q(conexao_);
        q.setSql(kIds);
        q.open();
        std::set<std::string> out;
        for (; !q.eof(); q.next()) {
            if (!soSemLog || q.fieldByName("com_log").toInt() == 0) {
                out.insert(q.fieldByName("linha").toString());
            }
        }
        return out;
    };
    const auto escalar = [&](const std::string& sql) {
        Query q(conexao_);
        q.setSql(sql);
        q.open();
        return q.field(0).toInt();
    };
    // The demo data holds ids sent before, without log rows of this run.
    const std::set<std::string> antes = leIds(false);
    const std::string sessoesCli =
        "select count(*) from pg_stat_activity where datname = current_database() and "
        "backend_type = 'client backend' and pid <> pg_backend_pid()";
    const long long sessoesAntes = escalar(sessoesCli);

    QProcess p;
    p.setProgram(QStringLiteral(CLI_PATH));
    p.setArguments({QStringLiteral("--db"), QString::fromStdString(db_->conninfo()),
                    QStringLiteral("gerar"), QStringLiteral("--empresa"), QStringLiteral("4"),
                    QStringLiteral("--de"), kDe, QStringLiteral("--ate"), kAte,
                    QStringLiteral("--todos")});
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    // Once the reply is held back, the ids of the orders sent so far (their
    // writes left with the held request) are waited for.
    for (int i = 0; i < 2000 && ravex.requestsTo("/api/pedido/:id/item").size() <
                                    static_cast<std::size_t>(kItemRetido);
         ++i) {
        p.waitForFinished(10);
    }
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardOutput().toStdString();
    const auto pedidosEnviados =
        static_cast<long long>(ravex.requestsTo("/api/pedido", "POST").size());
    for (int i = 0; i < 1000 && escalar("select count(*) from nimbo_ven.pedido where "
                                        "codigo_empresa = 4 and id_integracao_ravex is not null") <
                                    pedidosEnviados;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    p.kill();
    ASSERT_TRUE(p.waitForFinished());
    // The killed session's statements end with it.
    for (int i = 0; i < 1000 && escalar(sessoesCli) > sessoesAntes; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ravex.stop();

    const std::set<std::string> depois = leIds(false);
    EXPECT_GT(depois.size(), antes.size() + static_cast<std::size_t>(kItemRetido) / 2);
    std::vector<std::string> semLog;
    for (const std::string& l : leIds(true)) {
        if (antes.count(l) == 0) {
            semLog.push_back(l);
        }
    }
    EXPECT_EQ(semLog, std::vector<std::string>{});
}

// The order asked for exists and is pending; only the period leaves it out. The run must then stop
// with a message and not export an empty selection.
TEST_F(GerarCliTest, gerarWithOrdersOutsideThePeriod_failsAndWritesNothing) {
    struct Caso {
        int empresa;
        const char* mensagem;  // the module's, or the command line's own
    };
    const std::vector<Caso> casos = {
        {1, integracao::kSelecioneUmPedido},
        {2, integracao::kSelecioneUmPedido},
        {3, integracao::kSelecioneUmPedido},
        {5, integracao::kSelecioneUmPedido},
    };
    // Taken once for all the companies and compared after the loop, so a row written by any of the
    // runs shows.
    const long long linhas = linhasIntegracao();
    for (const Caso& caso : casos) {
        SCOPED_TRACE("empresa " + std::to_string(caso.empresa));
        const std::vector<long long> antes = pendentes(caso.empresa);
        ASSERT_FALSE(antes.empty());
        // Standard output is kept for the list of files, so after a failure it must be empty and
        // the message must be on standard error.
        const Execucao r = cli(gerar(caso.empresa, {antes.front()}, false, kDeVazio, kAteVazio));
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(caso.mensagem))) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.contains(QStringLiteral("pedidos marcados: 0")))
            << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
        EXPECT_TRUE(arquivosEm(pasta(caso.empresa)).empty());
        // Compares the whole vector, so the other pending orders and their sequence must be
        // unchanged too.
        EXPECT_EQ(pendentes(caso.empresa), antes);
    }
    EXPECT_EQ(linhasIntegracao(), linhas);
}

// An order that is not on the list is reported but does not stop the run: the status stays 0 and
// the rest is exported.
TEST_F(GerarCliTest, gerarWithAnOrderMissingFromTheList_exportsTheOthersAndNamesIt) {
    const std::vector<long long> antes = pendentes(3);
    ASSERT_GE(antes.size(), 2u);
    const std::vector<long long> enviadosAntes = enviados(3);
    // Needs demo data with orders already sent, as no run has been made yet in this test's
    // database.
    ASSERT_FALSE(enviadosAntes.empty());
    // An order already sent is not on "Pendentes".
    const Execucao r = cli(gerar(3, {antes.front(), enviadosAntes.front()}));
    EXPECT_EQ(r.status, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains(
        QStringLiteral("pedido %1 não está na lista do período").arg(enviadosAntes.front())))
        << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains(QStringLiteral("pedidos marcados: 1"))) << r.erros.toStdString();
    const QString pedidosArq = arquivoComPrefixo(r.arquivos(), QStringLiteral("REMESSA_PEDIDO"));
    ASSERT_FALSE(pedidosArq.isEmpty());
    // The map holds only the pending order, so a line for the one already sent would fail the
    // comparison.
    verificaPedidos(Formato::PathFind, pedidosArq, {{antes.front(), clienteDe(antes.front())}});
    const auto linha = linhaIntegracao(antes.front());
    ASSERT_TRUE(linha.has_value());
    EXPECT_EQ(linha->second, pedidosArq.toStdString());
    // Exactly the first order has gone; the others remain in the same sequence.
    EXPECT_EQ(pendentes(3), std::vector<long long>(antes.begin() + 1, antes.end()));
}

TEST_F(GerarCliTest, gerarWithBadArguments_printsUsageAndTouchesNothing) {
    const std::vector<long long> antes = pendentes(1);
    ASSERT_FALSE(antes.empty());
    const QString pedido = QString::number(antes.front());
    const QString e = QStringLiteral("--empresa"), de = QStringLiteral("--de"),
                  ate = QStringLiteral("--ate"), todos = QStringLiteral("--todos"),
                  pedidos = QStringLiteral("--pedidos"), g = QStringLiteral("gerar");
    // Each case spoils one thing and keeps the rest valid, using a real pending order where one is
    // given. 31/02/2026 has the right form but is no day of the calendar, 2026-01-01 has the wrong
    // form, and 1/1/2099 lacks its leading zeros. The last three are a list with a part that is no
    // number, --pedidos without a list, and both ways of choosing orders at once.
    const std::vector<QStringList> casos = {
        {g, de, kDe, ate, kAte, todos},                           // no company
        {g, e, QStringLiteral("um"), de, kDe, ate, kAte, todos},  // company not a number
        {g, e, QStringLiteral("1x"), de, kDe, ate, kAte, todos},  // trailing garbage
        {g, e, QStringLiteral("1"), de, QStringLiteral("31/02/2026"), ate, kAte, todos},
        {g, e, QStringLiteral("1"), de, QStringLiteral("2026-01-01"), ate, kAte, todos},
        {g, e, QStringLiteral("1"), de, kDe, ate, QStringLiteral("1/1/2099"), todos},
        {g, e, QStringLiteral("1"), de, kDe, todos},      // no end of period
        {g, e, QStringLiteral("1"), de, kDe, ate, kAte},  // no orders
        {g, e, QStringLiteral("1"), de, kDe, ate, kAte, pedidos, pedido + QStringLiteral(",x")},
        {g, e, QStringLiteral("1"), de, kDe, ate, kAte, pedidos, todos},
        {g, e, QStringLiteral("1"), de, kDe, ate, kAte, todos, pedidos, pedido},
    };
    const long long linhas = linhasIntegracao();
    for (const QStringList& args : casos) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // cli() still puts a working --db in front, so the arguments under test are the only thing
        // wrong with the run.
        const Execucao r = cli(args);
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.erros.contains(QStringLiteral("uso: gerar --empresa N --de DD/MM/AAAA")))
            << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    }
    // Checked after the loop, so a file left by any of the cases would show; all the valid company
    // numbers used are 1.
    EXPECT_TRUE(arquivosEm(pasta(1)).empty());
    EXPECT_EQ(pendentes(1), antes);
    EXPECT_EQ(linhasIntegracao(), linhas);
}

// No file, no record: the orders stay pending and nothing is listed.
TEST_F(GerarCliTest, gerarIntoAFolderThatCannotBeMade_failsRecordsNothingAndKeepsTheOrdersPending) {
    // A regular file where a folder of the path should be.
    QFile bloqueio(base_.filePath(QStringLiteral("bloqueio")));
    // No folder can be created below a regular file, whatever rights the user running the tests
    // has; a write-protected folder would not stop an administrator.
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    ASSERT_EQ(bloqueio.write("x"), 1);
    bloqueio.close();
    struct Caso {
        int empresa;
        // All of them must appear in the same run: layouts 3 and 5 report both the file that was
        // not generated and the folder that was not made.
        std::vector<const char*> mensagens;
    };
    const std::vector<Caso> casos = {
        // The fixed-width file that cannot be created ends the run with its error.
        {1, {"Não foi possível criar o arquivo"}},
        {2, {"Erro ao Salvar o arquivo no caminho"}},
        {3,
         {"Não foi possível gerar o arquivo de remessa para clientes",
          "Não foi possível criar a pasta"}},
        {5,
         {"Não foi possível gerar o arquivo de remessa para clientes",
          "Não foi possível criar a pasta"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE("empresa " + std::to_string(caso.empresa));
        const QString caminho =
            bloqueio.fileName() + QStringLiteral("/empresa_") + QString::number(caso.empresa);
        // Needed because geraDemo() has already made the usual folder, where the export would
        // succeed.
        defineCaminho(caso.empresa, caminho);
        const std::vector<long long> antes = pendentes(caso.empresa);
        ASSERT_FALSE(antes.empty());
        const long long linhas = linhasIntegracao();
        const Execucao r = cli(gerar(caso.empresa, {antes.front()}));
        EXPECT_EQ(r.status, 1);
        for (const char* m : caso.mensagens) {
            EXPECT_TRUE(r.erros.contains(QString::fromUtf8(m))) << r.erros.toStdString();
        }
        // No message of success may appear beside the error.
        EXPECT_FALSE(r.erros.contains(QStringLiteral("sucesso"))) << r.erros.toStdString();
        EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
        EXPECT_FALSE(QFileInfo(caminho).exists());
        EXPECT_EQ(linhasIntegracao(), linhas);
        // The order must still be pending, so that it can be exported once the folder is put
        // right.
        EXPECT_EQ(pendentes(caso.empresa), antes);
    }
    // Still the one byte written above: none of the runs replaced or overwrote the file in their
    // way.
    EXPECT_EQ(QFileInfo(bloqueio.fileName()).size(), 1);
}

// The server ends the command line's session from another connection while a
// command runs: exit 4 and one message that says the connection was lost and
// during which command, for every command; never "Sequence ... não existe!",
// nor libpq's own English, nor a writer's failure.
TEST_F(GerarCliTest, sessionEndedWhileACommandRuns_exits4NamingTheLostConnectionAndTheCommand) {
    const long long kTrava = 7302;
    db_->exec(testsupport::SessionCutter::blockingTrigger("nimbo_ven.pedido_integracao",
                                                          "espera_gerar", kTrava));
    const std::vector<long long> antes = pendentes(5);
    ASSERT_GE(antes.size(), 2u);
    const struct {
        const char* nome;
        std::string travas;  // held by the other connection; the command waits for them
        QStringList argumentos;
        const char* comando;
        bool gravouArquivos;
    } casos[] = {
        {"gerar cut while it records its rows",
         "select pg_advisory_lock(" + std::to_string(kTrava) + ")", gerar(5, {antes[0], antes[1]}),
         "gerar", true},
        {"gerar cut while the first writer reads the clients",
         "begin; lock table nimbo_fin.tipo_cadastro in access exclusive mode",
         gerar(5, {antes[0], antes[1]}), "gerar", false},
        {"retornos cut while it reads the returns",
         "begin; lock table nimbo_ven.retorno_roteirizador in access exclusive mode",
         {QStringLiteral("retornos"), QStringLiteral("--empresa"), QStringLiteral("5"),
          QStringLiteral("--de"), kDe, QStringLiteral("--ate"), kAte},
         "retornos",
         false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const long long linhas = linhasIntegracao();
        Execucao r;
        int cortada = 0;
        {
            testsupport::SessionCutter corte(db_->conninfo(), caso.travas);
            r = cli(caso.argumentos);
            cortada = corte.finish();
        }
        EXPECT_NE(cortada, 0);
        EXPECT_EQ(r.status, 4) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.contains(
            QStringLiteral("erro: A conexão com o banco de dados foi perdida durante \"%1\".\n")
                .arg(QString::fromUtf8(caso.comando))))
            << r.erros.toStdString();
        for (const char* texto : {"não existe", "Não foi possível gerar", "server closed",
                                  "no connection", "terminating connection"}) {
            EXPECT_FALSE(r.erros.contains(QString::fromUtf8(texto)))
                << texto << " in " << r.erros.toStdString();
        }
        // Only the files finished before the cut are listed; no order was recorded.
        EXPECT_EQ(!r.arquivos().isEmpty(), caso.gravouArquivos) << r.saida.toStdString();
        for (const QString& a : r.arquivos()) {
            EXPECT_TRUE(QFileInfo::exists(a)) << a.toStdString();
        }
        EXPECT_EQ(linhasIntegracao(), linhas);
        EXPECT_EQ(pendentes(5), antes);
    }
}

using DemoDataCliTest = CliTest;

// Built on CliTest, which loads the generator but does not run it, so the companies, orders and
// folders checked here come from the command itself.
TEST_F(DemoDataCliTest, demoData_fillsTheDatabaseAndMakesTheExportFolders) {
    // Not created beforehand; the command has to make this folder and the ones below it.
    const QString raiz = base_.filePath(QStringLiteral("exportacao"));
    const Execucao r =
        cli({QStringLiteral("demo-data"), QStringLiteral("--pedidos"), QStringLiteral("5"),
             QStringLiteral("--semente"), QStringLiteral("3"), QStringLiteral("--pasta"), raiz});
    ASSERT_EQ(r.status, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("5 pedidos por empresa (semente 3)")))
        << r.saida.toStdString();
    Query q(conexao_);
    // One row per company, with its orders counted in a subquery so that a company without orders
    // would still appear, with 0.
    q.setSql(
        "select e.codigo_empresa, p.caminho_gravacao_arquivo_exp, "
        "(select count(*) from nimbo_ven.pedido d where d.codigo_empresa = e.codigo_empresa) "
        "as pedidos from nimbo_fis.empresa e "
        "join nimbo_ven.parametros p on p.codigo_empresa = e.codigo_empresa order by 1");
    q.open();
    // Must come before the loop: with no rows the loop would check nothing and the test would
    // pass.
    ASSERT_EQ(q.recordCount(), 5);
    for (; !q.eof(); q.next()) {
        const QString caminho =
            QString::fromStdString(q.fieldByName("CAMINHO_GRAVACAO_ARQUIVO_EXP").toString());
        // Company 3, for one, must have the root followed by /empresa_3, both recorded in its
        // parameters and present on disk.
        EXPECT_EQ(caminho, raiz + QStringLiteral("/empresa_") +
                               QString::number(q.fieldByName("CODIGO_EMPRESA").toInt()));
        EXPECT_TRUE(QFileInfo(caminho).isDir()) << caminho.toStdString();
        EXPECT_EQ(q.fieldByName("PEDIDOS").toInt(), 5);
    }
}

}  // namespace
