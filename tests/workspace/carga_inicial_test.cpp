// "Gerar Carga" of the products and of the vehicles on the "Carga Inicial"
// tab: the files of the company's layout, the ticked groups taken pair by
// pair, the keyed value set, and nothing written when nothing is ticked.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "forms/protegido.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/progress_panel.h"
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
        dialogs_.expectInformation(TextMatch::contains(QStringLiteral("sucesso")));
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
    dialogs_.expectInformation(TextMatch::contains(QStringLiteral("sucesso")));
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

}  // namespace
}  // namespace wstest
