/*
 * Runs the PathFind and Roadnet writers of remessa files and checks the behaviour around their
 * records: dated file names, folder creation, error messages, code pages and progress. A typical
 * test registers orders under a key with chave(), queues the dialogs it expects, calls a writer
 * with that key, and compares the returned path with what is on disk. Dialogs have to be queued
 * before the call that raises them. The last two tests replace the recorded progress events with a
 * real ProgressPanel behind ProgressoPainel, the final one without any writer.
 */
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

#include "export/consultas_remessa.h"
#include "export/exportacao_pathfind.h"
#include "export/exportacao_roadnet.h"
#include "export/progresso_painel.h"
#include "fixture.h"
#include "platform/ui/progress_panel.h"

namespace exporttest {
namespace {

using namespace integracao;
using platform::ui::TextMatch;

// Opening of the customer writer's error dialog; the tests append the detail they expect after it.
// The literal holds accented UTF-8 text, hence QString::fromUtf8 where it is joined.
const char* const kFalhaClientes =
    "Não foi possível gerar o arquivo de remessa para clientes! \nOcorreu o seguinte erro: ";

class MolduraTest : public ExportTest {
protected:
    // Built from the base class's db_, which exists before this member does. The same query
    // objects serve each run within a test, so a writer has to close them again, on failure too;
    // several tests check active() for that.
    ConsultasRemessa consultas_{db_};
};

TEST_F(MolduraTest, secondRunSameServerDay_takesTheFirstFreeSuffix) {
    chave(1, {123456, 123457});
    // One message for each of the three runs below, including the one inside EXPECT_EQ.
    dialogs_.expectInformation("Arquivo gerado com sucesso!")
        .expectInformation("Arquivo gerado com sucesso!")
        .expectInformation("Arquivo gerado com sucesso!");
    const std::string primeiro =
        GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
    const std::string segundo =
        GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
    EXPECT_EQ(primeiro, caminho("REMESSA_CLIENTE-15-12-2026.txt"));
    EXPECT_EQ(segundo, caminho("REMESSA_CLIENTE-15-12-2026_1.txt"));
    // A gap is filled: with _1 gone, the third run takes it again.
    fs::remove(segundo);
    // With the plain name and _2 taken and _1 free, a writer that continued from the highest
    // suffix would answer _3; the first free one is _1.
    gravaArquivo(caminho("REMESSA_CLIENTE-15-12-2026_2.txt"), "outro");
    EXPECT_EQ(GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente),
              segundo);
    EXPECT_EQ(leArquivo(segundo), leArquivo(primeiro));
    EXPECT_EQ(leArquivo(caminho("REMESSA_CLIENTE-15-12-2026_2.txt")), "outro");
}

TEST_F(MolduraTest, orderFiles_countTheirSuffixesSeparately) {
    chave(1, {123456});
    dialogs_.expectInformation("Arquivos gerados com sucesso!")
        .expectInformation("Arquivos gerados com sucesso!");
    GeraRemessaPedidosRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaPedido,
                              consultas_.qryRemessaItensPedido);
    // Only the Produto name is freed, so the second run finds Pedido taken and Produto available.
    // The pair then ends up with different suffixes: Pedido _1, Produto none.
    fs::remove(caminho("Produto-15-12-2026.txt"));
    const std::string pedido = GeraRemessaPedidosRoadnet(
        ambiente_, pasta_, 1, consultas_.qryRemessaPedido, consultas_.qryRemessaItensPedido);
    EXPECT_EQ(pedido, caminho("Pedido-15-12-2026_1.txt"));
    // The whole listing is compared, so a stray Produto file with _1 would fail here although the
    // returned path names only the Pedido file.
    EXPECT_EQ(arquivos(),
              (std::vector<std::string>{"Pedido-15-12-2026.txt", "Pedido-15-12-2026_1.txt",
                                        "Produto-15-12-2026.txt"}));
}

TEST_F(MolduraTest, serverDateNamesTheFile) {
    // Day and month differ, so a swapped order would show: 2027-01-02 has to become 02-01-2027.
    fixaRelogio("2027-01-02 23:59:59");
    chave(1, {123456});
    dialogs_.expectInformation("Arquivo gerado com sucesso!");
    EXPECT_EQ(GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente),
              caminho("REMESSA_CLIENTE-02-01-2027.txt"));
}

TEST_F(MolduraTest, emptyQuery_writesEmptyFileWithSuccessMessage) {
    chave(1, {});
    dialogs_.expectInformation("Arquivo gerado com sucesso!");
    const std::string arquivo =
        GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
    EXPECT_EQ(arquivo, caminho("REMESSA_CLIENTE-15-12-2026.txt"));
    EXPECT_EQ(leArquivo(arquivo), "");
    EXPECT_FALSE(consultas_.qryRemessaCliente.active());
}

TEST_F(MolduraTest, missingFolders_areCreatedWithTheirParents) {
    chave(1, {});
    pasta_ = (pastaBase_ / "a" / "b" / "c").string();
    dialogs_.expectInformation("Arquivo gerado com sucesso!");
    EXPECT_EQ(GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente),
              caminho("REMESSA_CLIENTE-15-12-2026.txt"));
    EXPECT_TRUE(fs::is_regular_file(caminho("REMESSA_CLIENTE-15-12-2026.txt")));
}

TEST_F(MolduraTest, folderThatCannotBeCreated_reportsItAndReturnsNoPath) {
    chave(1, {123456});
    // A regular file stands where a parent folder is needed, so no folder can be created below it,
    // whatever the user's permissions.
    gravaArquivo(pastaBase_ / "ocupado", "um arquivo");
    pasta_ = (pastaBase_ / "ocupado" / "remessa").string();
    // Only the opening and the folder are fixed; text after the closing quote may vary.
    dialogs_.expectError(TextMatch::contains(QString::fromUtf8(kFalhaClientes) +
                                             "Não foi possível criar a pasta \"" +
                                             QString::fromStdString(pasta_) + "\""));
    EXPECT_EQ(GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente), "");
    EXPECT_FALSE(consultas_.qryRemessaCliente.active());
    EXPECT_FALSE(progresso_.eventos.contains("oculta"));
}

TEST_F(MolduraTest, emptyFolderText_failsWithTheWriterMessage) {
    chave(1, {});
    dialogs_.expectError(TextMatch::contains(
        "Não foi possível gerar o arquivo de remessa para produtos! \nOcorreu o seguinte erro: "));
    EXPECT_EQ(GeraRemessaProdutosPathFind(ambiente_, "", 1, false, consultas_.qryRemessaProduto),
              "");
}

TEST_F(MolduraTest, queryThatFails_reportsTheDatabaseError) {
    // The writer receives its query as an argument, so a broken one can stand in for the real one.
    platform::db::Query ruim(db_);
    ruim.setSql("select * from nimbo_ven.tabela_que_nao_existe");
    dialogs_.expectError(TextMatch::contains("tabela_que_nao_existe"));
    EXPECT_EQ(GeraRemessaVeiculosPathFind(ambiente_, pasta_, ruim), "");
    EXPECT_TRUE(arquivos().empty());
}

// A character outside the code page stops the file at its record, names it,
// and the lines before it stay; the path is returned all the same.
TEST_F(MolduraTest, characterOutsideCodePage_namesTheRecordAndKeepsEarlierLines) {
    // The first two orders export without error in other tests; 123460 is the one that brings in
    // customer 5001.
    chave(1, {123456, 123457, 123460});
    dialogs_.expectError(TextMatch::contains(
        QString::fromUtf8(kFalhaClientes) +
        "O caractere \"Ł\" não pode ser gravado na página de código WINDOWS-1252 (cliente 5001, "
        "coluna 19)."));
    const std::string arquivo =
        GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
    EXPECT_EQ(arquivo, caminho("REMESSA_CLIENTE-15-12-2026.txt"));
    // A partly written line for customer 5001 would break this comparison.
    EXPECT_EQ(leArquivo(arquivo), golden("roadnet_remessa_cliente.txt"));
    EXPECT_FALSE(consultas_.qryRemessaCliente.active());
}

TEST_F(MolduraTest, codePageSetting_choosesTheBytes) {
    chave(1, {123457});
    ambiente_.codePage = "CP850";
    const std::string arquivo =
        GeraRemessaClientesPathFind(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
    const std::string bytes = leArquivo(arquivo);
    // Asserted, because substr(17, 10) throws when the text is shorter than 17 bytes. The ten
    // bytes are the nine of "Padaria P" and one for ê, which would take two in UTF-8.
    ASSERT_EQ(bytes.size(), 239u);
    // "Padaria Pêssego": ê is 0x88 in CP850 (0xEA in WINDOWS-1252).
    EXPECT_EQ(bytes.substr(17, 10), "Padaria P\x88");
}

TEST_F(MolduraTest, unknownCodePage_failsBeforeAnyFile) {
    chave(1, {123456});
    ambiente_.codePage = "NAO-EXISTE";
    dialogs_.expectError(TextMatch::contains("Página de código desconhecida: NAO-EXISTE."));
    EXPECT_EQ(GeraRemessaClientesPathFind(ambiente_, pasta_, 1, consultas_.qryRemessaCliente), "");
    // Unlike a character that cannot be converted, an unknown code page leaves no file behind.
    EXPECT_TRUE(arquivos().empty());
}

TEST_F(MolduraTest, progress_showsPathCountsRowsAndHidesOnlyWhereSaid) {
    chave(1, {123456, 123457});
    dialogs_.expectInformation("Arquivo gerado com sucesso!");
    const std::string arquivo =
        GeraRemessaClientesRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
    // The exact sequence matters: the maximum comes before the caption with the path, and
    // positions count from zero, so two rows give 0 and 1. This writer ends without "oculta".
    EXPECT_EQ(progresso_.eventos,
              (QStringList{"rotulo ...", "maximo 2", "atualiza",
                           "rotulo Gerando arquivo " + QString::fromStdString(arquivo) + "...",
                           "posicao 0", "atualiza", "posicao 1", "atualiza"}));

    // gera defers each writer until the loop has cleared the events; linhas is the maximum it must
    // announce.
    struct Caso {
        const char* nome;
        std::function<std::string()> gera;
        bool oculta;
        int linhas;
    } casos[] = {
        {"clientes PathFind",
         [&] {
             return GeraRemessaClientesPathFind(ambiente_, pasta_, 1, consultas_.qryRemessaCliente);
         },
         false, 2},
        {"produtos PathFind",
         [&] {
             return GeraRemessaProdutosPathFind(ambiente_, pasta_, 1, false,
                                                consultas_.qryRemessaProduto);
         },
         true, 3},
        {"pedidos PathFind",
         [&] {
             // Queued inside the lambda, so the message is expected just before its own writer
             // runs.
             dialogs_.expectInformation("Arquivos gerados com sucesso!");
             return GeraRemessaPedidosPathFind(ambiente_, pasta_, 1, consultas_.qryRemessaPedido,
                                               consultas_.qryRemessaItensPedido);
         },
         true, 2},
        {"pedidos Roadnet",
         [&] {
             dialogs_.expectInformation("Arquivos gerados com sucesso!");
             return GeraRemessaPedidosRoadnet(ambiente_, pasta_, 1, consultas_.qryRemessaPedido,
                                              consultas_.qryRemessaItensPedido);
         },
         true, 2},
    };
    for (const Caso& c : casos) {
        // The checks below read events by place, so those of the previous writer must be gone.
        progresso_.eventos.clear();
        c.gera();
        EXPECT_EQ(progresso_.eventos.contains("oculta"), c.oculta) << c.nome;
        // The maximum is the second event, after the "..." caption. value() gives an empty string
        // when the list is too short, so the check fails instead of crashing.
        EXPECT_EQ(progresso_.eventos.value(1), "maximo " + QString::number(c.linhas)) << c.nome;
        if (c.oculta) {
            EXPECT_EQ(progresso_.eventos.last(), "oculta") << c.nome;
        }
    }
}

// The workspace's progress panel behind the writers.
TEST_F(MolduraTest, progressoPainel_drivesTheProgressPanel) {
    platform::ui::ProgressPanel painel;
    painel.start(QString(), 0);
    ProgressoPainel progresso(painel);
    // Same database and dialogs as the fixture's environment; only the progress target differs.
    AmbienteRemessa ambiente{db_, dialogs_, progresso};
    chave(1, {123456, 123457});
    const std::string arquivo =
        GeraRemessaClientesPathFind(ambiente, pasta_, 1, consultas_.qryRemessaCliente);
    EXPECT_EQ(painel.caption(), "Gerando arquivo " + QString::fromStdString(arquivo) + "...");
    EXPECT_EQ(painel.maximum(), 2);
    // The last of two rows is position 1, so the bar stops one short of its maximum.
    EXPECT_EQ(painel.position(), 1);
    EXPECT_FALSE(painel.isHidden());
    // The customer writer left the panel visible, so it is this product run that hides it.
    GeraRemessaProdutosPathFind(ambiente, pasta_, 1, false, consultas_.qryRemessaProduto);
    EXPECT_TRUE(painel.isHidden());
}

// Between paints the bar is not told every row: a new value costs it a
// measure of its text. It takes the position told when the panel paints and
// at the last row.
TEST(ProgressoPainelTest, theBarTakesThePositionWhenItPaintsAndAtTheLastRow) {
    platform::ui::ProgressPanel painel;
    painel.start(QString(), 0);
    ProgressoPainel progresso(painel);
    auto* barra = painel.findChild<QProgressBar*>();
    ASSERT_NE(barra, nullptr);
    // Attached before maximo(), so a value change caused by setting the maximum would be counted
    // too.
    QSignalSpy valores(barra, &QProgressBar::valueChanged);
    progresso.maximo(10000);
    // Stops at row 9997, two short of the last row 9999, so the last-row rule is not triggered
    // yet.
    for (int linha = 0; linha < 9998; ++linha) {
        progresso.posicao(linha);
    }
    EXPECT_EQ(valores.count(), 0);
    EXPECT_EQ(painel.position(), 0);
    // a new caption paints at once
    progresso.rotulo(QStringLiteral("Gerando arquivo"));
    progresso.atualiza();
    EXPECT_EQ(painel.position(), 9997);
    progresso.posicao(9998);
    progresso.posicao(9999);
    EXPECT_EQ(painel.position(), 9999);
    // Two changes: 0 to 9997 at the paint, then 9997 to 9999 at the last row. Row 9998 did not
    // reach the bar.
    EXPECT_EQ(valores.count(), 2);
    // a bar sent back (the next file) follows at once
    progresso.posicao(0);
    EXPECT_EQ(painel.position(), 0);
}

}  // namespace
}  // namespace exporttest
