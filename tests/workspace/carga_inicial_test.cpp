// "Gerar Carga" of the products, the vehicles and the clients on the "Carga
// Inicial" tab: the files of the company's layout, the ticked groups taken
// pair by pair, the keyed value set, nothing written when nothing is ticked,
// and the client list of a period with the file written from it.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "export/progresso_remessa.h"
#include "fixture.h"
#include "forms/protegido.h"
#include "monitoring/monitoramento_viagens.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/progress_panel.h"
#include "platform/ui/scripted_dialogs.h"
#include "workspace/aba_carga_inicial.h"
#include "workspace/carga_inicial.h"

namespace wstest {
namespace {

using platform::Value;
using platform::ui::TextMatch;

class CargaArquivosTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        modal_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        erros_ = std::make_unique<integracao::EscopoTratadorErro>(
            [](QObject*, const QString& m) { ADD_FAILURE() << "error: " << m.toStdString(); });

        ASSERT_TRUE(pasta_.isValid());
        // Products of family 1 group 2 and of family 2 group 1 besides those
        // of family 1 group 1 (P1 to P3).
        sessao(
            "with m as (insert into nimbo_mat.material (codigo_material, descricao, "
            "codigo_familia, "
            "codigo_grupo) values (2, 'Grãos', 2, 1), (3, 'Embutidos', 1, 2) returning 1) "
            "select count(*) from m");
        sessao(
            "with p as (insert into nimbo_ven.produto (sequencial_produto, codigo_produto, "
            "descricao, codigo_material, codigo_unidade_medida, peso_liquido, peso_bruto, "
            "quantidade_caixa) values (4, 'P4', 'Arroz tipo 1', 2, 'KG', 5, 5.2, 10), "
            "(5, 'P5', 'Salame', 3, 'KG', 1.5, 1.6, 12) returning 1) select count(*) from p");
    }
    void TearDown() override {
        erros_.reset();
        sessao(
            "with d as (delete from nimbo_ven.produto where sequencial_produto in (4, 5) "
            "returning 1) select count(*) from d");
        sessao(
            "with d as (delete from nimbo_mat.material where codigo_material in (2, 3) "
            "returning 1) select count(*) from d");
        WorkspaceTest::TearDown();
    }

    // Company 1 with the layout and the test's folder, on the sub-tab given.
    TF_IntegracaoPedidosRoteirizacao& abreCarga(int layout,
                                                QWidget* (*subAba)(integracao::AbaCargaInicial&)) {
        sessao("with u as (update nimbo_ven.parametros set layout_exportacao_dados = " +
               std::to_string(layout) + ", caminho_gravacao_arquivo_exp = '" +
               pasta_.path().toStdString() +
               "' where codigo_empresa = 1 returning 1) "
               "select count(*) from u");
        TF_IntegracaoPedidosRoteirizacao& j = abre(1);
        j.pgPrincipal->setCurrentWidget(j.tbCargaInicial);
        j.tbCargaInicial->pgCargaInicial->setCurrentWidget(subAba(*j.tbCargaInicial));
        return j;
    }

    // Ticks the rows of a list whose field has one of the values.
    static void marca(platform::ui::DataGrid& g, const char* campo,
                      const std::set<std::string>& valores) {
        platform::db::Query& q = *g.query();
        const int col = g.columnForField(QStringLiteral("SELECIONADO"));
        for (int r = 0; r < q.recordCount(); ++r) {
            if (valores.count(q.value(r, q.fieldIndex(campo)).toString()) > 0) {
                g.setChecked(r, col, true);
            }
        }
    }

    // The first field of each line of the one file in the folder whose name
    // begins with the prefix.
    std::vector<std::string> codigos(const QString& prefixo, int largura) {
        const QStringList nomes =
            QDir(pasta_.path()).entryList({prefixo + QStringLiteral("*")}, QDir::Files);
        EXPECT_EQ(nomes.size(), 1) << prefixo.toStdString();
        if (nomes.size() != 1) {
            return {};
        }
        QFile f(pasta_.filePath(nomes.front()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        std::vector<std::string> out;
        for (const QByteArray& linha : f.readAll().split('\n')) {
            if (!linha.trimmed().isEmpty()) {
                out.push_back(linha.left(largura).trimmed().toStdString());
            }
        }
        return out;
    }

    std::string clausula(int chave) {
        platform::db::Query q(modulo_->db());
        q.setSql(
            "select coalesce(string_agg(numero::bigint::text, ',' order by numero), '') from "
            "nimbo.clausula_in where chave = :C");
        q.setParam("C", Value(chave));
        q.open();
        return q.value(0, 0).toString();
    }

    static QWidget* produtos(integracao::AbaCargaInicial& c) { return c.tbProdutos; }
    static QWidget* veiculos(integracao::AbaCargaInicial& c) { return c.tbVeiculos; }
    static QWidget* clientes(integracao::AbaCargaInicial& c) { return c.tbCargaClientes; }

    QTemporaryDir pasta_;
    // An error window would wait for the planner: the test fails instead,
    // naming what it says.
    platform::ui::ModalInterceptor modal_;
    std::unique_ptr<integracao::EscopoTratadorErro> erros_;
};

TEST_F(CargaArquivosTest, productsOfTheTickedGroupsOnlyPairByPair) {
    // PathFind (3) and Roadnet (5) write their own product files.
    for (const auto& [layout, prefixo] : {std::pair{3, QStringLiteral("REMESSA_PRODUTO")},
                                          std::pair{5, QStringLiteral("REMESSA_PRODUTO")}}) {
        SCOPED_TRACE(layout);
        for (const QString& n : QDir(pasta_.path()).entryList(QDir::Files)) {
            QFile::remove(pasta_.filePath(n));
        }
        TF_IntegracaoPedidosRoteirizacao& j = abreCarga(layout, &produtos);
        ASSERT_TRUE(j.tbCargaInicial->qryProdutos.active());
        // Embutidos of family 1 and Grãos of family 2: not family 1's Queijos.
        marca(*j.tbCargaInicial->cxGridProdutos, "GRUPO", {"Embutidos", "Grãos"});
        j.tbCargaInicial->qryProdutos.setRecNo(2);
        dialogs_.expectConfirm(
            true, TextMatch::contains(QString::fromUtf8(integracao::kConfirmaCargaProdutos)));
        // One closing message: the file and its records.
        dialogs_.expectInformation(TextMatch::contains(
            QStringLiteral("/REMESSA_PRODUTO-31-03-2026.txt gravado: 2 registro(s).")));
        j.tbCargaInicial->btnCargaProdutos->click();
        EXPECT_TRUE(dialogs_.verifyDone());
        std::vector<std::string> achados = codigos(prefixo, layout == 5 ? 2 : 15);
        for (std::string& c : achados) {
            c = c.substr(0, c.find(';'));
        }
        EXPECT_EQ(std::set<std::string>(achados.begin(), achados.end()),
                  (std::set<std::string>{"P4", "P5"}));
        EXPECT_EQ(clausula(3), "1,2");
        EXPECT_EQ(clausula(4), "1,2");
        EXPECT_EQ(j.tbCargaInicial->qryProdutos.recNo(), 2);
        EXPECT_FALSE(j.pnlProgressBar->isVisible());
        TearDown();
        SetUp();
    }
}

TEST_F(CargaArquivosTest, vehicleFileOfTheTickedVehicles) {
    TF_IntegracaoPedidosRoteirizacao& j = abreCarga(3, &veiculos);
    ASSERT_TRUE(j.tbCargaInicial->qryVeiculos.active());
    marca(*j.tbCargaInicial->cxGridVeiculos, "CODIGO", {"10", "13"});
    dialogs_.expectConfirm(
        true, TextMatch::contains(QString::fromUtf8(integracao::kConfirmaCargaVeiculos)));
    dialogs_.expectInformation(TextMatch::contains(
        QStringLiteral("/REMESSA_VEICULO-31-03-2026.txt gravado: 2 registro(s).")));
    j.tbCargaInicial->btnCargaVeiculos->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_EQ(clausula(2), "10,13");
    EXPECT_EQ(codigos(QStringLiteral("REMESSA_VEICULO"), 71).size(), 2u);
}

TEST_F(CargaArquivosTest, nothingTickedOrNoAnswerWritesNothing) {
    TF_IntegracaoPedidosRoteirizacao& j = abreCarga(3, &produtos);
    dialogs_.expectConfirm(
        false, TextMatch::contains(QString::fromUtf8(integracao::kConfirmaCargaProdutos)));
    j.tbCargaInicial->btnCargaProdutos->click();
    dialogs_.expectConfirm(
        true, TextMatch::contains(QString::fromUtf8(integracao::kConfirmaCargaProdutos)));
    dialogs_.expectError(QString::fromUtf8(integracao::kSelecioneUmRegistro));
    j.tbCargaInicial->btnCargaProdutos->click();
    j.tbCargaInicial->pgCargaInicial->setCurrentWidget(j.tbCargaInicial->tbVeiculos);
    dialogs_.expectConfirm(
        true, TextMatch::contains(QString::fromUtf8(integracao::kConfirmaCargaVeiculos)));
    dialogs_.expectError(QString::fromUtf8(integracao::kSelecioneUmVeiculo));
    j.tbCargaInicial->btnCargaVeiculos->click();
    EXPECT_TRUE(dialogs_.verifyDone());
    EXPECT_TRUE(QDir(pasta_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(j.pnlProgressBar->isVisible());
}

// The load's core without the window: what it wrote, how many rows it took
// and what it said, for each list; a layout-4 vehicle load hands the ticked
// vehicles to the monitoring runner instead of writing; a lost session is
// the error that ended the load, not a message.
TEST_F(CargaArquivosTest, coreReturnsTheFileTheRowsAndTheMessagesOfEachList) {
    const auto limpa = [this] {
        for (const QString& n : QDir(pasta_.path()).entryList(QDir::Files)) {
            QFile::remove(pasta_.filePath(n));
        }
    };
    struct Caso {
        integracao::ListaCarga lista;
        int layout;
        std::set<std::string> marcados;  // CODIGO_GRUPO or CODIGO of the rows ticked
        int linhas;
        const char* prefixo;    // the file written, or none
        std::size_t registros;  // the file's records
        const char* mensagem;   // the error, when no file
    };
    using integracao::ListaCarga;
    const Caso casos[] = {
        {ListaCarga::Produtos, 5, {"1", "2"}, 3, "REMESSA_PRODUTO", 5, nullptr},
        {ListaCarga::Produtos, 3, {}, 0, nullptr, 0, integracao::kSelecioneUmRegistro},
        {ListaCarga::Veiculos, 3, {"10"}, 1, "REMESSA_VEICULO", 1, nullptr},
        {ListaCarga::Veiculos, 3, {}, 0, nullptr, 0, integracao::kSelecioneUmVeiculo},
        {ListaCarga::Veiculos, 4, {}, 0, nullptr, 0, integracao::kSelecioneUmVeiculo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.lista)) + " layout " +
                     std::to_string(c.layout));
        limpa();
        platform::db::Query lista(modulo_->db());
        lista.setSql(integracao::SqlListaCarga(c.lista));
        lista.open();
        const char* chave = c.lista == ListaCarga::Produtos ? "CODIGO_GRUPO" : "CODIGO";
        for (int r = 0; r < lista.recordCount(); ++r) {
            if (c.marcados.count(lista.value(r, lista.fieldIndex(chave)).toString()) > 0) {
                lista.setValue(r, lista.fieldIndex("SELECIONADO"), Value(1));
            }
        }
        platform::ui::ScriptedDialogs dialogos;
        dialogos.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        if (c.prefixo != nullptr) {
            dialogos.expectInformation(
                TextMatch::contains(QStringLiteral(" gravado: %1 registro(s).").arg(c.registros)));
        } else {
            dialogos.expectError(QString::fromUtf8(c.mensagem));
        }
        integracao::ProgressoNulo progresso;
        bool chamouMonitoramento = false;
        integracao::ServicosCargaInicial servicos{
            modulo_->db(), dialogos, progresso, "WINDOWS-1252",
            [&](const std::function<void(integracao::MonitoramentoViagens&)>&) {
                chamouMonitoramento = true;
            }};
        const integracao::EntradaCargaInicial entrada{c.layout, pasta_.path().toStdString(), 1};
        const integracao::ResultadoCargaInicial r =
            integracao::CargaInicial(servicos, entrada, c.lista, lista);
        EXPECT_TRUE(dialogos.verifyDone());
        EXPECT_FALSE(r.erro);
        EXPECT_FALSE(chamouMonitoramento);
        EXPECT_EQ(r.linhas, c.linhas);
        const QStringList nomes = QDir(pasta_.path()).entryList(QDir::Files);
        if (c.prefixo != nullptr) {
            ASSERT_EQ(nomes.size(), 1);
            EXPECT_TRUE(nomes[0].startsWith(QString::fromUtf8(c.prefixo)));
            EXPECT_EQ(r.arquivos,
                      std::vector<std::string>{pasta_.filePath(nomes[0]).toStdString()});
            // The records are the file's lines.
            QFile arquivo(pasta_.filePath(nomes[0]));
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
            EXPECT_EQ(static_cast<std::size_t>(arquivo.readAll().count("\r\n")), c.registros);
            EXPECT_EQ(r.registros, std::vector<std::size_t>{c.registros});
            ASSERT_EQ(r.mensagens.size(), 1u);
            EXPECT_EQ(r.mensagens[0].text, QStringLiteral("Arquivo %1 gravado: %2 registro(s).")
                                               .arg(pasta_.filePath(nomes[0]))
                                               .arg(c.registros));
        } else {
            EXPECT_TRUE(nomes.isEmpty());
            EXPECT_TRUE(r.arquivos.empty());
            ASSERT_EQ(r.mensagens.size(), 1u);
            EXPECT_EQ(r.mensagens[0].text, QString::fromUtf8(c.mensagem));
        }
    }

    // Layout 4 with a ticked vehicle: the runner gets the send, no file.
    platform::db::Query veiculos(modulo_->db());
    veiculos.setSql(integracao::SqlListaCarga(ListaCarga::Veiculos));
    veiculos.open();
    veiculos.setValue(0, veiculos.fieldIndex("SELECIONADO"), Value(1));
    // Vehicle 10 has its Ravex id already: skipped, which the closing
    // message counts.
    platform::ui::ScriptedDialogs dialogos;
    dialogos.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    dialogos.expectInformation(
        "Carga inicial enviada ao Ravex: 0 veículo(s) cadastrado(s), 1 ignorado(s) (já "
        "cadastrado(s)), 0 com falha.");
    integracao::ProgressoNulo progresso;
    int envios = 0;
    integracao::ServicosCargaInicial servicos{
        modulo_->db(), dialogos, progresso, "WINDOWS-1252",
        [&](const std::function<void(integracao::MonitoramentoViagens&)>&) { ++envios; }};
    const integracao::EntradaCargaInicial ravex{4, pasta_.path().toStdString(), 1};
    integracao::ResultadoCargaInicial r =
        integracao::CargaInicial(servicos, ravex, ListaCarga::Veiculos, veiculos);
    EXPECT_FALSE(r.erro);
    EXPECT_TRUE(dialogos.verifyDone());
    EXPECT_EQ(r.veiculosJaCadastrados, 1);
    EXPECT_EQ(envios, 1);
    EXPECT_EQ(r.linhas, 1);
    EXPECT_TRUE(r.arquivos.empty());
    EXPECT_EQ(clausula(2), veiculos.value(0, veiculos.fieldIndex("CODIGO")).toString());

    // The session ended by the server: the error ends the load, no message.
    platform::db::Connection outra;
    outra.setParams({"SERVER NAME=" + banco_->conninfo()});
    outra.open();
    platform::db::Query pid(outra);
    pid.setSql("select pg_backend_pid()");
    pid.open();
    banco_->exec("select pg_terminate_backend(" + pid.value(0, 0).toString() + ")");
    integracao::ServicosCargaInicial perdida{outra, dialogos, progresso, "WINDOWS-1252",
                                             servicos.monitoramento};
    r = integracao::CargaInicial(perdida, ravex, ListaCarga::Veiculos, veiculos);
    EXPECT_TRUE(r.erro);
    EXPECT_TRUE(r.mensagens.empty());
    EXPECT_EQ(envios, 1);
}

// Clients of the test beside the fixture's, with orders of company 1 (which
// filters by issue date) around March 2026: Zeta (40) with three orders and
// two delivery places, its own coordinates winning over theirs; Quitanda (41)
// without coordinates, taking its place's; Armazém (42) issued in February and
// billed in March; a cancelled order's client (43) and a client abroad (44).
const char* const kClientesDoTeste = R"(
insert into nimbo_mat.estado (uf, nome) values ('EX', 'Exterior');
insert into nimbo_fin.cliente
    (codigo_cliente, razao_social, cgc, endereco, numero, bairro, cidade, uf, cep, latitude,
     longitude) values
    (40, 'Zeta Atacado Ltda', '40.000.000/0001-40', 'Rua F', '10', 'Centro', 'Campinas', 'SP',
     '13010-000', '-22.9099', '-47.0626'),
    (41, 'Quitanda Sul ME', '41.000.000/0001-41', 'Rua Q', '1', 'Batel', 'Curitiba', 'PR',
     '80420-000', null, null),
    (42, 'Armazém Faturado Ltda', '42.000.000/0001-42', 'Rua Faturada', '7', 'Centro',
     'Campinas', 'SP', '13015-000', null, null),
    (43, 'Cancelado SA', '43.000.000/0001-43', 'Rua C', '3', 'Centro', 'Campinas', 'SP',
     '13016-000', null, null),
    (44, 'Importadora Exterior', null, 'Main Street', '1', null, 'Miami', 'EX', null, null,
     null);
insert into nimbo_fin.local_entrega
    (sequencial_local_entrega, codigo_cliente, descricao, endereco, numero, bairro, cidade, uf,
     cep, latitude, longitude) values
    (40, 40, 'Depósito', 'Rua G', '20', 'Vila Nova', 'Sorocaba', 'SP', '18000-000', '-23.5015',
     '-47.4526'),
    (41, 40, 'Loja', 'Avenida Brasil', '1500', 'Jardim', 'Jundiaí', 'SP', '13200-000', null,
     null),
    (42, 41, 'Quitanda', 'Rua H', '5', 'Centro', 'Curitiba', 'PR', '80010-000', '-25.4284',
     '-49.2733');
insert into nimbo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, sequencial_local_entrega,
     codigo_representante, sequencial_categoria_pedido, situacao, fechado, data_emissao,
     data_faturamento) values
    (150, 1, 150, 40, null, 1, 1, 'L', 1, '2026-03-05', null),
    (151, 1, 151, 40, 40, 1, 1, 'L', 1, '2026-03-20', null),
    (152, 1, 152, 40, 41, 1, 1, 'F', 1, '2026-03-25', '2026-04-02'),
    (153, 1, 153, 41, null, 1, 1, 'L', 1, '2026-03-12', null),
    (154, 1, 154, 42, null, 1, 1, 'F', 1, '2026-02-10', '2026-03-10'),
    (155, 1, 155, 43, null, 1, 1, 'C', 1, '2026-03-10', '2026-03-10'),
    (156, 1, 156, 44, null, 1, 1, 'F', 1, '2026-03-10', '2026-03-10');
)";

const char* const kRemoveClientesDoTeste = R"(
delete from nimbo_ven.pedido where sequencial_pedido between 150 and 156;
delete from nimbo_fin.local_entrega where codigo_cliente between 40 and 44;
delete from nimbo_fin.cliente where codigo_cliente between 40 and 44;
delete from nimbo_mat.estado where uf = 'EX';
update nimbo_ven.parametros set roteirizar_pedidos_filtro = 'E' where codigo_empresa = 1;
)";

class CargaClientesTest : public CargaArquivosTest {
protected:
    void SetUp() override {
        CargaArquivosTest::SetUp();
        banco_->exec(kClientesDoTeste);
    }
    void TearDown() override {
        banco_->exec(kRemoveClientesDoTeste);
        CargaArquivosTest::TearDown();
    }

    // The client list's period typed into its two fields.
    void periodoCarga(const QString& inicio, const QString& fim) {
        janela_->tbCargaInicial->cxDtInicialCargaDados->setText(inicio);
        janela_->tbCargaInicial->cxDtFinalCargaDados->setText(fim);
    }

    // Each row of the client list: code, address, CEP and coordinates.
    static std::vector<std::string> linhas(const platform::db::Query& q) {
        std::vector<std::string> out;
        for (int r = 0; q.active() && r < q.recordCount(); ++r) {
            std::string linha;
            for (const char* campo :
                 {"CODIGO_CLIENTE", "ENDERECO", "CEP", "LATITUDE", "LONGITUDE"}) {
                linha += (linha.empty() ? "" : "|") + q.value(r, q.fieldIndex(campo)).toString();
            }
            out.push_back(linha);
        }
        return out;
    }

    // The rows of March 2026 when the company filters by issue date, in the
    // file's order (company name).
    inline static const std::vector<std::string> kEmissaoMarco = {
        "1|Rua A,123|01234567||",
        "2|Rodovia C km 5,|38000100||",
        "41|Rua H,5|80010000|-25.4284|-49.2733",
        "3|Rua D,77|80000000||",
        "40|Avenida Brasil,1500|13200000|-22.9099|-47.0626",
        "40|Rua G,20|18000000|-22.9099|-47.0626",
    };
};

TEST_F(CargaClientesTest, listHoldsEachClientOncePerDeliveryPlaceOfTheFilteredPeriod) {
    struct Caso {
        const char* filtro;  // ROTEIRIZAR_PEDIDOS_FILTRO of company 1
        std::vector<std::string> esperadas;
        const char* porque;
    };
    const std::vector<Caso> casos = {
        {"E", kEmissaoMarco,
         "issue date: Zeta's three orders give its two places once each; cancelled orders and "
         "clients abroad stay out"},
        {"T", kEmissaoMarco, "every letter but F filters by issue date"},
        {"F",
         {"42|Rua Faturada,7|13015000||"},
         "billing date: Armazém's order issued in February, billed in March (Zeta's was "
         "billed in April)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        banco_->exec(std::string("update nimbo_ven.parametros set roteirizar_pedidos_filtro = '") +
                     c.filtro + "' where codigo_empresa = 1");
        TF_IntegracaoPedidosRoteirizacao& j = abreCarga(3, &clientes);
        periodoCarga(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
        j.B_Localizar->click();
        EXPECT_EQ(linhas(j.Q_CargaIinicialCliente()), c.esperadas);
        TearDown();
        SetUp();
    }
}

// The file holds the list of the last load byte for byte: after a load, a
// period changed without Localizar still writes the loaded clients; before
// any load, the list is loaded with the period shown first. Either way the
// list is loaded again with the period shown right after.
TEST_F(CargaClientesTest, clientFileOfTheLayoutFromTheLastLoadedList) {
    struct Caso {
        int layout;
        const char* golden;
        bool localizaAntes;
    };
    const std::vector<Caso> casos = {
        {5, "carga_clientes_roadnet.txt", true},
        {3, "carga_clientes_pathfind.txt", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        for (const QString& n : QDir(pasta_.path()).entryList(QDir::Files)) {
            QFile::remove(pasta_.filePath(n));
        }
        TF_IntegracaoPedidosRoteirizacao& j = abreCarga(c.layout, &clientes);
        periodoCarga(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
        std::vector<std::string> depois = kEmissaoMarco;
        if (c.localizaAntes) {
            j.B_Localizar->click();
            // Order 117 of client 1 is the only one of April.
            periodoCarga(QStringLiteral("01/04/2026"), QStringLiteral("30/04/2026"));
            depois = {"1|Rua A,123|01234567||"};
        }
        // The closing message names the file and its records, one a line.
        const std::string esperado =
            leArquivo((std::string(WORKSPACE_GOLDEN_DIR) + "/" + c.golden).c_str());
        dialogs_.expectInformation(
            QStringLiteral("Arquivo %1 gravado: %2 registro(s).")
                .arg(QDir(pasta_.path()).filePath(QStringLiteral("REMESSA_CLIENTE-31-03-2026.txt")))
                .arg(std::count(esperado.begin(), esperado.end(), '\n')));
        j.tbCargaInicial->SpeedButton2->click();
        EXPECT_TRUE(dialogs_.verifyDone());
        const QStringList nomes = QDir(pasta_.path()).entryList(QDir::Files);
        EXPECT_EQ(nomes, QStringList{QStringLiteral("REMESSA_CLIENTE-31-03-2026.txt")});
        EXPECT_EQ(leArquivo(pasta_.filePath(nomes.value(0)).toUtf8().constData()),
                  leArquivo((std::string(WORKSPACE_GOLDEN_DIR) + "/" + c.golden).c_str()));
        EXPECT_EQ(linhas(j.Q_CargaIinicialCliente()), depois);
        EXPECT_FALSE(j.pnlProgressBar->isVisible());
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace wstest
