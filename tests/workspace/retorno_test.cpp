// "Processar Retorno" and the "Roteirizados" tab, driven through the window
// on a real database: files chosen in the scripted file dialog, imported by
// the real importers, undone by the database's procedure.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolTip>

#include <utility>

#include "../import/fixture.h"
#include "fixture.h"
#include "import/importacao_rotas.h"
#include "platform/ui/modal.h"
#include "workspace/processamento_retorno.h"

namespace wstest {
namespace {

using platform::ui::Button;
using platform::ui::TextMatch;

constexpr const char* kConfirma = "Deseja Confirmar o Processo de Retorno?";
constexpr const char* kConfirmaDesfazer = "Deseja desfazer a rota importada pelo sistema?";
constexpr const char* kNaoDesfeita =
    "A rota não pode ser desfeita, verifique o motivo no campo inconsistências.";
constexpr const char* kDesfeita = "Processo desfazer rota concluído.";

// The undo question of a return: the sentence, then on a new line the
// return it names.
TextMatch perguntaDesfazer(long long id) {
    return TextMatch::contains(
        QStringLiteral("%1\nRetorno %2, ").arg(QString::fromUtf8(kConfirmaDesfazer)).arg(id));
}

// Each test leaves the suite's database as it found it or works on orders
// of its own, so that the order of the tests does not matter.
class RetornoJanelaTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // A window shown modally that a test does not expect fails it.
        modais_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        ASSERT_TRUE(pasta_.isValid());
        // The fixture's returns took their ids by hand.
        sessao(
            "select setval('nimbo_ven.sq_retorno_roteirizador', "
            "greatest(100, (select last_value from nimbo_ven.sq_retorno_roteirizador)))");
    }

    std::string valor(const std::string& sql) {
        platform::db::Query q(modulo_->db());
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? std::string() : q.field(0).toString();
    }

    QString grava(const QString& nome, const std::string& conteudo) {
        QString caminho = pasta_.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo.data(), static_cast<qint64>(conteudo.size()));
        return caminho;
    }

    // A PathFind return of company 1: one route of vehicle ABC1D23 with the
    // orders numbered `numeros`, in that loading order.
    QString arquivoPathFind(const QString& nome, const std::vector<long long>& numeros) {
        std::vector<std::string> linhas{
            imptest::cabecalho("ABC1D23", static_cast<int>(numeros.size()), "12.50", "0")};
        int posicao = 0;
        for (long long n : numeros) {
            linhas.push_back(imptest::pedido("ABC1D23", ++posicao, 1, n));
        }
        return grava(nome, imptest::crlf(linhas));
    }

    std::vector<long long> idsListados() {
        std::vector<long long> ids;
        platform::db::Query& q = janela_->qryRetorno();
        for (int r = 0; q.active() && r < q.recordCount(); ++r) {
            ids.push_back(q.value(r, q.fieldIndex("ID_RETORNO_ROTEIRIZADOR")).toInt());
        }
        return ids;
    }

    // Makes the return current in the grid.
    void seleciona(long long id) {
        platform::db::Query& q = janela_->qryRetorno();
        ASSERT_TRUE(q.locate("ID_RETORNO_ROTEIRIZADOR", platform::Value(id))) << id;
    }

    // Imports a file of one route with two orders; the closing message names
    // the return made, its load and its orders.
    long long importa(const QString& caminho) {
        dialogs_.expectConfirm(true, kConfirma)
            .expectOpenFile(caminho)
            .expectInformation(TextMatch::contains(" importado: 1 romaneio(s), 2 pedido(s)."));
        janela_->B_ProcessarRetorno->click();
        EXPECT_TRUE(dialogs_.verifyDone());
        const std::string id = valor(
            "select max(id_retorno_roteirizador) from nimbo_ven.retorno_roteirizador "
            "where codigo_empresa = 1");
        EXPECT_EQ(dialogs_.calls().back().text.toStdString(),
                  "Retorno " + id + " importado: 1 romaneio(s), 2 pedido(s).");
        return id.empty() ? 0 : std::stoll(id);
    }

    QTemporaryDir pasta_;
    platform::ui::ModalInterceptor modais_;
};

TEST_F(RetornoJanelaTest, importedReturnIsListedAndItsUndoBringsTheOrdersBack) {
    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    localiza(j.tabPedidoRoteirizado);
    ASSERT_EQ(idsListados(), (std::vector<long long>{1, 2}));

    const long long id = importa(arquivoPathFind("rotas.txt", {109, 110}));
    ASSERT_GT(id, 4);
    // Imported at the server's 31/03: listed.
    EXPECT_EQ(idsListados(), (std::vector<long long>{1, 2, id}));
    const std::string carga =
        valor("select sequencial_romaneio from nimbo_ven.pedido where sequencial_pedido = 109");
    ASSERT_FALSE(carga.empty());

    EXPECT_EQ(valor("select sequencial_romaneio from nimbo_ven.pedido "
                    "where sequencial_pedido = 110"),
              carga);

    // A double click on the row opens the loads of the return.
    seleciona(id);
    modais_.then([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Pedidos Detalhes");
        d.reject();
    });
    emit j.tabPedidoRoteirizado->cxGridRota->rowDoubleClicked(
        j.tabPedidoRoteirizado->cxGridRota->currentRow());
    EXPECT_TRUE(modais_.verifyDone());

    // Undo: asked with the window's caption, then told it went.
    seleciona(id);
    dialogs_.expectMessageBox(Button::Yes, perguntaDesfazer(id))
        .expectMessageBox(Button::Ok, kDesfeita);
    j.tabPedidoRoteirizado->btnExcluirRota->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_EQ(dialogs_.calls().back().title, j.windowTitle());
    EXPECT_EQ(idsListados(), (std::vector<long long>{1, 2}));
    EXPECT_EQ(valor("select count(*) from nimbo_ven.pedido where sequencial_pedido in (109, 110) "
                    "and sequencial_romaneio is null and ordem_carregamento is null"),
              "2");
    EXPECT_EQ(valor("select count(*) from nimbo_ven.romaneio where sequencial_romaneio = " + carga),
              "0");
}

// The undo's core without the window: a return of another company, or of a
// company of layout 4, is left alone and said so; of the company, undone.
TEST_F(RetornoJanelaTest, undoCoreSaysWhatItDidWithTheReturn) {
    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    const long long id = importa(arquivoPathFind("nucleo.txt", {109, 110}));
    ASSERT_GT(id, 4);
    const std::string existe =
        "select count(*) from nimbo_ven.retorno_roteirizador where id_retorno_roteirizador = " +
        std::to_string(id);
    struct Caso {
        std::int64_t empresa;
        integracao::CodigoLayout layout;
        bool encontrado;
        bool recusadoRavex;
        bool desfeito;
        const char* fica;
    };
    const Caso casos[] = {
        {2, 3, false, false, false, "1"},
        {1, integracao::kLayoutRavex, true, true, false, "1"},
        {1, 3, true, false, true, "0"},
        {1, 3, false, false, false, "0"},  // gone already
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.empresa) + " layout " + std::to_string(c.layout.value_or(0)));
        const integracao::ResultadoExclusaoRetorno r =
            integracao::DesfazRetornoEmpresa(j.modulo().db(), c.empresa, c.layout, id);
        EXPECT_EQ(r.encontrado, c.encontrado);
        EXPECT_EQ(r.recusadoRavex, c.recusadoRavex);
        EXPECT_EQ(r.desfazer.desfeito, c.desfeito);
        EXPECT_EQ(r.desfazer.erro, "");
        EXPECT_EQ(valor(existe), c.fica);
    }
    EXPECT_EQ(valor("select count(*) from nimbo_ven.pedido where sequencial_pedido in (109, 110) "
                    "and sequencial_romaneio is null"),
              "2");
}

// "Processar Retorno"'s core without the window, for a file: the return id
// and the load of a whole import, the inconsistencies (nothing stored) of a
// refused one, nothing at all for a layout without a file return. One
// closing message says it in numbers (%1: the return made).
TEST_F(RetornoJanelaTest, coreReturnsWhatTheFileImportDid) {
    struct Caso {
        integracao::CodigoLayout layout;
        std::vector<long long> pedidos;
        bool importa;
        std::vector<std::int64_t> recusados;
        long long vinculados;
        std::vector<const char*> mensagens;
    };
    const Caso casos[] = {
        {3, {109, 110}, true, {}, 2, {"Retorno %1 importado: 1 romaneio(s), 2 pedido(s)."}},
        {3,
         {109, 111},
         false,
         {111},
         0,
         {"Retorno não importado: 1 pedido(s) recusado(s) (ver inconsistências); nenhum romaneio "
          "foi gravado.\n\nOs pedidos listados não foram importados, existe(m) inconsistência(s) "
          "nos dados! Favor verique."}},
        {1, {109, 110}, false, {}, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedidos.back());
        const std::string retornos = valor("select count(*) from nimbo_ven.retorno_roteirizador");
        integracao::EntradaRetorno entrada;
        entrada.empresa = 1;
        entrada.layout = c.layout;
        entrada.arquivo = integracao::LayoutRetorno::PathFind;
        entrada.caminho = arquivoPathFind("nucleo.txt", c.pedidos).toStdString();
        platform::ui::ScriptedDialogs dialogos;
        dialogos.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        for (std::size_t i = 0; i < c.mensagens.size(); ++i) {
            if (c.importa) {
                dialogos.expectInformation();
            } else {
                dialogos.expectError();
            }
        }
        integracao::ServicosRetorno servicos{modulo_->db(), dialogos, modulo_->http()};
        const integracao::ResultadoRetorno r = integracao::ProcessaRetorno(servicos, entrada);
        EXPECT_FALSE(r.erro);
        EXPECT_TRUE(dialogos.verifyDone());
        std::vector<std::string> textos;
        for (const auto& m : r.mensagens) {
            textos.push_back(m.text.toStdString());
        }
        std::vector<std::string> esperadas;
        for (const char* m : c.mensagens) {
            QString texto = QString::fromUtf8(m);
            esperadas.push_back(
                (texto.contains(QStringLiteral("%1")) ? texto.arg(r.idRetorno) : texto)
                    .toStdString());
        }
        EXPECT_EQ(textos, esperadas);
        EXPECT_EQ(r.pedidosVinculados, c.vinculados);
        EXPECT_EQ(r.pedidosRecusados, static_cast<long long>(c.recusados.size()));
        std::vector<std::int64_t> recusados;
        for (const auto& i : r.inconsistencias) {
            recusados.push_back(i.pedido);
        }
        EXPECT_EQ(recusados, c.recusados);
        if (c.importa) {
            ASSERT_GT(r.idRetorno, 0);
            EXPECT_TRUE(r.importado());
            ASSERT_EQ(r.romaneios.size(), 1u);
            EXPECT_EQ(valor("select count(*) from nimbo_ven.pedido where sequencial_romaneio = " +
                            std::to_string(r.romaneios[0])),
                      "2");
            EXPECT_TRUE(integracao::desfazRetorno(modulo_->db(), r.idRetorno).desfeito);
        } else {
            EXPECT_EQ(r.idRetorno, 0);
            EXPECT_TRUE(r.romaneios.empty());
            EXPECT_EQ(r.fim, c.layout == 1
                                 ? integracao::ResultadoImportacao::Fim::Falhou
                                 : integracao::ResultadoImportacao::Fim::ComInconsistencias);
            EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), retornos);
        }
    }
}

TEST_F(RetornoJanelaTest, undoOfAnInvoicedLoadStaysWithItsReasonAndNoAsksNothing) {
    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    localiza(j.tabPedidoRoteirizado);
    const long long id = importa(arquivoPathFind("faturado.txt", {105, 106}));
    ASSERT_GT(id, 4);
    const std::string carga =
        valor("select sequencial_romaneio from nimbo_ven.pedido where sequencial_pedido = 105");
    sessao(
        "insert into nimbo_mat.nota_saida (codigo_empresa, numero_nota, serie, data_emissao, "
        "sequencial_romaneio) values (1, 900, '1', '2026-03-31', " +
        carga + ")");

    // "No" changes nothing and says nothing more.
    seleciona(id);
    dialogs_.expectMessageBox(Button::No, perguntaDesfazer(id));
    j.tabPedidoRoteirizado->btnExcluirRota->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_EQ(valor("select coalesce(inconsistencias, '-') from nimbo_ven.retorno_roteirizador "
                    "where id_retorno_roteirizador = " +
                    std::to_string(id)),
              "-");

    seleciona(id);
    dialogs_.expectMessageBox(Button::Yes, perguntaDesfazer(id))
        .expectMessageBox(Button::Ok, kNaoDesfeita);
    j.tabPedidoRoteirizado->btnExcluirRota->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    // Still listed, with the reason in its column; the orders keep their load.
    ASSERT_EQ(idsListados().back(), id);
    platform::db::Query& q = j.qryRetorno();
    ASSERT_TRUE(q.locate("ID_RETORNO_ROTEIRIZADOR", platform::Value(id)));
    EXPECT_NE(q.fieldByName("INCONSISTENCIAS").toString().find("notas fiscais"), std::string::npos);
    // The reason reads in its cell: the row is as tall as the reason's
    // lines, and the cell's hint holds the whole text.
    platform::ui::DataGrid* grade = j.tabPedidoRoteirizado->cxGridRota;
    const int coluna = grade->columnForField(QStringLiteral("INCONSISTENCIAS"));
    const QString motivo = QString::fromStdString(q.fieldByName("INCONSISTENCIAS").toString());
    ASSERT_TRUE(motivo.startsWith(QStringLiteral("Rota não desfeita em 31/03/2026 10:00:00:\n")))
        << motivo.toStdString();
    const QRect celula = grade->cellRect(q.recNo() - 1, coluna);
    QTableView* visao = grade->view();
    EXPECT_GE(
        visao->rowHeight(q.recNo() - 1),
        static_cast<int>(motivo.count(QLatin1Char('\n')) + 1) * visao->fontMetrics().lineSpacing());
    QHelpEvent dica(QEvent::ToolTip, celula.center(),
                    visao->viewport()->mapToGlobal(celula.center()));
    QApplication::sendEvent(visao->viewport(), &dica);
    EXPECT_EQ(QToolTip::text(), motivo);
    QToolTip::hideText();
    // A click on the cell shows the whole reason.
    QTest::mouseClick(grade->view()->viewport(), Qt::LeftButton, {},
                      grade->cellRect(q.recNo() - 1, coluna).center());
    QFrame* popup = j.tabPedidoRoteirizado->popupInconsistencias;
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->width(), 800);
    EXPECT_EQ(j.tabPedidoRoteirizado->memoInconsistencias->toPlainText().toStdString(),
              q.fieldByName("INCONSISTENCIAS").toString());
    popup->hide();
    EXPECT_EQ(valor("select sequencial_romaneio from nimbo_ven.pedido "
                    "where sequencial_pedido = 106"),
              carga);
}

// The list sorted by another column than the query's: a click on a row's
// "Inconsistências" cell shows that row's reasons, not those of the row the
// query holds at the same place.
TEST_F(RetornoJanelaTest, inconsistenciesPopupOfASortedListShowsTheClickedRow) {
    sessao(
        "with u as (update nimbo_ven.retorno_roteirizador set inconsistencias = 'motivo do "
        "retorno ' || id_retorno_roteirizador where id_retorno_roteirizador in (1, 2) "
        "returning 1) select count(*) from u");
    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    localiza(j.tabPedidoRoteirizado);
    ASSERT_EQ(idsListados().at(0), 1);
    ASSERT_EQ(idsListados().at(1), 2);
    platform::ui::DataGrid* grade = j.tabPedidoRoteirizado->cxGridRota;
    grade->sortByColumn(grade->columnForField(QStringLiteral("ID_RETORNO_ROTEIRIZADOR")),
                        Qt::DescendingOrder);
    const int coluna = grade->columnForField(QStringLiteral("INCONSISTENCIAS"));
    QTableView* visao = grade->view();
    const std::vector<int> linhas = grade->visibleRows();
    platform::db::Query& q = j.qryRetorno();
    int clicadas = 0;
    int movidas = 0;  // shown elsewhere than their row of the query
    for (int mostrada = 0; mostrada < static_cast<int>(linhas.size()); ++mostrada) {
        const long long id =
            q.value(linhas[mostrada], q.fieldIndex("ID_RETORNO_ROTEIRIZADOR")).toInt();
        if (id != 1 && id != 2) {
            continue;
        }
        SCOPED_TRACE(id);
        movidas += linhas[mostrada] != mostrada ? 1 : 0;
        const QModelIndex indice = visao->model()->index(mostrada, coluna);
        QTest::mouseClick(visao->viewport(), Qt::LeftButton, {},
                          visao->visualRect(indice).center());
        ASSERT_NE(j.tabPedidoRoteirizado->popupInconsistencias, nullptr);
        EXPECT_TRUE(j.tabPedidoRoteirizado->popupInconsistencias->isVisible());
        EXPECT_EQ(j.tabPedidoRoteirizado->memoInconsistencias->toPlainText().toStdString(),
                  "motivo do retorno " + std::to_string(id));
        j.tabPedidoRoteirizado->popupInconsistencias->hide();
        ++clicadas;
    }
    EXPECT_EQ(clicadas, 2);
    EXPECT_GT(movidas, 0);
    sessao(
        "with u as (update nimbo_ven.retorno_roteirizador set inconsistencias = null where "
        "id_retorno_roteirizador in (1, 2) returning 1) select count(*) from u");
}

// The outcome follows the return itself, not the list: after Localizar the
// planner moves the period away from the return, and a refused undo is still
// reported as refused.
TEST_F(RetornoJanelaTest, undoAfterThePeriodChanged_isReportedByWhetherTheReturnStays) {
    const auto desfazForaDoPeriodo = [&](TF_IntegracaoPedidosRoteirizacao& j, long long id,
                                         const std::vector<const char*>& respostas) {
        periodo("01/03/2026", "31/03/2026");
        localiza(j.tabPedidoRoteirizado);
        seleciona(id);
        periodo("01/01/2026", "31/01/2026");
        dialogs_.expectMessageBox(Button::Yes, perguntaDesfazer(id));
        for (const char* r : respostas) {
            dialogs_.expectMessageBox(Button::Ok, r);
        }
        j.tabPedidoRoteirizado->btnExcluirRota->click();
        EXPECT_TRUE(dialogs_.verifyDone());
        EXPECT_TRUE(idsListados().empty());  // the list was read again, for January
    };

    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    const long long id = importa(arquivoPathFind("periodo.txt", {107, 108}));
    ASSERT_GT(id, 4);
    const std::string carga =
        valor("select sequencial_romaneio from nimbo_ven.pedido where sequencial_pedido = 107");
    sessao(
        "insert into nimbo_mat.nota_saida (codigo_empresa, numero_nota, serie, data_emissao, "
        "sequencial_romaneio) values (1, 901, '1', '2026-03-31', " +
        carga + ")");
    desfazForaDoPeriodo(j, id, {kNaoDesfeita});
    EXPECT_NE(valor("select inconsistencias from nimbo_ven.retorno_roteirizador "
                    "where id_retorno_roteirizador = " +
                    std::to_string(id))
                  .find("notas fiscais"),
              std::string::npos);

    // Without the invoice the same return goes, and that is said.
    sessao("delete from nimbo_mat.nota_saida where numero_nota = 901");
    desfazForaDoPeriodo(j, id, {kDesfeita});
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador "
                    "where id_retorno_roteirizador = " +
                    std::to_string(id)),
              "0");
}

// A company may import many returns in one day: the list tells them apart
// by file, loads and orders, an import leaves its own return selected, and
// the undo question names the return it undoes.
TEST_F(RetornoJanelaTest, newReturnIsSelectedAndTheUndoQuestionNamesIt) {
    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    localiza(j.tabPedidoRoteirizado);
    integracao::AbaRoteirizados& aba = *j.tabPedidoRoteirizado;
    EXPECT_EQ(aba.retornoAtual(), 1);
    const std::vector<long long> antes = idsListados();
    const long long id = importa(arquivoPathFind("rotas-31.txt", {109, 110}));
    ASSERT_GT(id, 4);
    EXPECT_EQ(aba.retornoAtual(), id);
    EXPECT_EQ(aba.cxGridRota->currentRow(), j.qryRetorno().recNo() - 1);

    struct Caso {
        long long id;
        const char* arquivo;
        const char* romaneios;
        const char* pedidos;
        QString detalhe;  // the question's second line
        Button resposta;
        const char* resultado;  // the message after Yes
    };
    const Caso casos[] = {
        {2, "", "0", "0",
         QStringLiteral("Retorno 2, importado em 31/03/2026 18:30:00: 0 romaneios e 0 pedidos."),
         Button::No, nullptr},
        {id, "rotas-31.txt", "1", "2",
         QStringLiteral("Retorno %1, arquivo rotas-31.txt, importado em 31/03/2026 10:00:00: 1 "
                        "romaneio e 2 pedidos.")
             .arg(id),
         Button::Yes, kDesfeita},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        seleciona(c.id);
        const int linha = j.qryRetorno().recNo() - 1;
        for (const auto& [coluna, texto] :
             {std::pair{"cxGridRotaDBTableView1NOME_ARQUIVO", c.arquivo},
              std::pair{"cxGridRotaDBTableView1ROMANEIOS", c.romaneios},
              std::pair{"cxGridRotaDBTableView1PEDIDOS", c.pedidos}}) {
            const int indice = aba.cxGridRota->columnIndex(QString::fromUtf8(coluna));
            ASSERT_GE(indice, 0) << coluna;
            EXPECT_TRUE(aba.cxGridRota->isColumnVisible(indice)) << coluna;
            EXPECT_EQ(aba.cxGridRota->displayText(linha, indice), QString::fromUtf8(texto))
                << coluna;
        }
        dialogs_.expectMessageBox(
            c.resposta, QString::fromUtf8(kConfirmaDesfazer) + QLatin1Char('\n') + c.detalhe);
        if (c.resultado != nullptr) {
            dialogs_.expectMessageBox(Button::Ok, c.resultado);
        }
        aba.btnExcluirRota->click();
        EXPECT_TRUE(dialogs_.verifyDone());
    }
    EXPECT_EQ(idsListados(), antes);
}

// Processar Retorno's file dialog and the Excel save dialog open in the
// company's export folder when it is one; otherwise where the system
// chooses.
TEST_F(RetornoJanelaTest, fileDialogsOpenInTheCompanysExportFolder) {
    const QString ausente = pasta_.filePath(QStringLiteral("nao-existe"));
    const std::pair<QString, QString> casos[] = {
        {pasta_.path(), pasta_.path()},
        {QStringLiteral("  ") + pasta_.path() + QStringLiteral(" "), pasta_.path()},
        {ausente, QString()},
        {QString(), QString()},
    };
    for (const auto& [configurada, esperada] : casos) {
        SCOPED_TRACE(configurada.toStdString());
        platform::db::Query q(modulo_->db());
        q.setSql(
            "update nimbo_ven.parametros set caminho_gravacao_arquivo_exp = :P "
            "where codigo_empresa = 1");
        q.setParam("P", platform::Value(configurada.toStdString()));
        q.execSql();
        auto& j = abre(1);
        periodo("01/03/2026", "31/03/2026");
        localiza(j.tabPedidoPendente);
        ASSERT_TRUE(j.tabPedidoPendente->temLinhas());
        const std::size_t antes = dialogs_.calls().size();

        dialogs_.expectConfirm(true, kConfirma).expectOpenFile(QString());
        j.B_ProcessarRetorno->click();
        dialogs_.expectSaveFile(QString());
        j.tabPedidoPendente->btnExportaExcel->click();
        EXPECT_TRUE(dialogs_.verifyDone());
        std::vector<std::string> pastas;
        for (std::size_t i = antes; i < dialogs_.calls().size(); ++i) {
            const platform::ui::DialogCall& c = dialogs_.calls()[i];
            if (c.kind == platform::ui::DialogKind::OpenFile ||
                c.kind == platform::ui::DialogKind::SaveFile) {
                pastas.push_back(c.file.initialDir.toStdString());
            }
        }
        EXPECT_EQ(pastas, std::vector<std::string>(2, esperada.toStdString()));
        TearDown();
        SetUp();
    }
    sessao(
        "update nimbo_ven.parametros set caminho_gravacao_arquivo_exp = '/tmp/pathfind' "
        "where codigo_empresa = 1");
}

TEST_F(RetornoJanelaTest, refusalsAndCancelsImportNothing) {
    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    localiza(j.tabPedidoRoteirizado);
    const std::string antes = valor("select count(*) from nimbo_ven.retorno_roteirizador");
    const std::vector<long long> listados = idsListados();

    // No at the question, then a cancelled file dialog: no importer runs.
    dialogs_.expectConfirm(false, kConfirma);
    j.B_ProcessarRetorno->click();
    dialogs_.expectConfirm(true, kConfirma).expectOpenFile(QString());
    j.B_ProcessarRetorno->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_EQ(dialogs_.calls().back().kind, platform::ui::DialogKind::OpenFile);

    // An order of the file that does not exist: the importer's list of
    // inconsistencies is shown before the route list is read again.
    const QString caminho = arquivoPathFind("inconsistente.txt", {101, 999});
    int listadas = -1;
    modais_.then([&](QDialog& d) {
        auto* importador = qobject_cast<integracao::TF_ImportacaoRotasArquivo*>(&d);
        ASSERT_NE(importador, nullptr);
        listadas = importador->qryInconsistencias.recordCount();
        d.reject();
    });
    dialogs_.expectConfirm(true, kConfirma)
        .expectOpenFile(caminho)
        .expectError(TextMatch::contains("inconsistência"));
    j.B_ProcessarRetorno->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_TRUE(modais_.verifyDone());
    EXPECT_EQ(listadas, 1);
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador"), antes);
    EXPECT_EQ(valor("select coalesce(sequencial_romaneio, 0) from nimbo_ven.pedido "
                    "where sequencial_pedido = 101"),
              "0");
    EXPECT_EQ(idsListados(), listados);
}

TEST_F(RetornoJanelaTest, layoutDecidesWhatProcessarRetornoAndUndoDo) {
    // Visilog (company 5): retorno_visilog_test.cpp.

    // Ravex (company 2): a return is never undone here, so the button is
    // disabled and its hint says why; a click asks and tells nothing, and
    // the return stays.
    auto& r = abre(2);
    periodo("01/03/2026", "31/03/2026");
    localiza(r.tabPedidoRoteirizado);
    seleciona(4);
    QToolButton* excluir = r.tabPedidoRoteirizado->btnExcluirRota;
    EXPECT_FALSE(excluir->isEnabled());
    EXPECT_EQ(excluir->toolTip(), "Processo desfazer rota Ravex não permitido.");
    excluir->click();
    r.btnExcluirRotaClick();  // as a shortcut would
    EXPECT_TRUE(dialogs_.calls().empty());
    EXPECT_EQ(valor("select count(*) from nimbo_ven.retorno_roteirizador "
                    "where id_retorno_roteirizador = 4 and inconsistencias is null"),
              "1");

    // The company box moves to a layout that undoes (PathFind): the button
    // comes back with its own hint.
    escolheEmpresa(1);
    localiza(r.tabPedidoRoteirizado);
    EXPECT_TRUE(excluir->isEnabled());
    EXPECT_EQ(excluir->toolTip(), "Excluir Rota");
}

TEST_F(RetornoJanelaTest, storedFileOpensAsAPrivateCopyByteForByte) {
    auto& j = abre(1);
    periodo("01/03/2026", "31/03/2026");
    // A file with bytes of every kind, stored under a name that tries to
    // leave the temporary folder.
    const char bruto[] = "HEADER\r\n\xe7\xe3o;\x00\x01\xff\n";
    std::string conteudo(bruto, sizeof bruto);  // the closing NUL as well
    platform::db::Query grava(modulo_->db());
    grava.setSql(
        "update nimbo_ven.retorno_roteirizador set arquivo = :A, nome_arquivo = :N "
        "where id_retorno_roteirizador = 1");
    grava.setParam("A", platform::Value(platform::Bytes(conteudo.begin(), conteudo.end())));
    grava.setParam("N", platform::Value("../../rotas 15;rm -rf.txt"));
    grava.execSql();
    localiza(j.tabPedidoRoteirizado);

    QToolButton* botao = j.tabPedidoRoteirizado->btnVisualizarArq;
    EXPECT_TRUE(botao->isEnabled());  // the first row, current once read, has one
    seleciona(2);                     // no stored file
    EXPECT_FALSE(botao->isEnabled());
    seleciona(1);
    ASSERT_TRUE(botao->isEnabled());

    QString aberto;
    j.abreArquivoExterno = [&](const QString& caminho) {
        aberto = caminho;
        return true;
    };
    botao->click();
    ASSERT_FALSE(aberto.isEmpty());
    const QFileInfo info(aberto);
    EXPECT_EQ(info.fileName(), "rotas 15_rm -rf.txt");
    EXPECT_TRUE(info.absolutePath().startsWith(QDir::tempPath()));
    EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFile lido(aberto);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll().toStdString(), conteudo);

    // A second look writes a fresh folder; nothing opens it: the planner is
    // told where the copy is.
    const QString primeiro = aberto;
    j.abreArquivoExterno = [&](const QString& caminho) {
        aberto = caminho;
        return false;
    };
    dialogs_.expectWarning(TextMatch::contains("não há programa que o abra"));
    botao->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_NE(QFileInfo(aberto).absolutePath(), QFileInfo(primeiro).absolutePath());
    EXPECT_TRUE(dialogs_.calls().back().text.contains(aberto));

    // The copies go with the workspace.
    delete janela_;
    janela_ = nullptr;
    EXPECT_FALSE(QFileInfo::exists(primeiro));
    EXPECT_FALSE(QFileInfo::exists(aberto));
}

}  // namespace
}  // namespace wstest
