#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/protegido.h"
#include "module/janelas.h"
#include "module/modulo.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/scripted_dialogs.h"
#include "testdb.h"
#include "workspace/aba_carga_inicial.h"
#include "workspace/aba_enviados.h"
#include "workspace/aba_inconsistentes.h"
#include "workspace/aba_pendentes.h"
#include "workspace/aba_roteirizados.h"
#include "workspace/caixa_empresa.h"
#include "workspace/campo_data.h"
#include "workspace/integracao_pedidos_roteirizacao.h"

namespace wstest {

using integracao::TF_IntegracaoPedidosRoteirizacao;

inline std::string leArquivo(const char* caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One database per suite built from fixture.sql, the host's session adopted
// by the module, the server clock pinned at 31/03/2026 10:00 and the
// workspace opened modeless the way the host opens it. Dialogs are scripted:
// any dialog a test does not expect fails it, error messages included.
class WorkspaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        banco_ = std::make_unique<testsupport::TestDatabase>("workspace");
        banco_->exec(leArquivo(WORKSPACE_FIXTURE_SQL));
    }
    static void TearDownTestSuite() { banco_.reset(); }

    void SetUp() override {
        dialogs_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        anteriores_ = integracao::defineDialogosErro(&dialogs_);
        host_ = PQconnectdb(banco_->conninfo().c_str());
        ASSERT_EQ(PQstatus(host_), CONNECTION_OK) << PQerrorMessage(host_);
        modulo_ = std::make_unique<integracao::Modulo>(dialogs_, platform::DateTime::now,
                                                       integracao::ConfiguracaoModulo{});
        integracao::instalaJanelas(*modulo_);
        modulo_->DBSync(host_);
        sessao("select set_config('nimbo.sysdate_fixa', '2026-03-31 10:00:00', false)");
    }

    void TearDown() override {
        delete janela_;
        janela_ = nullptr;
        modulo_.reset();
        PQfinish(host_);
        integracao::defineDialogosErro(anteriores_);
        EXPECT_TRUE(dialogs_.verifyDone());
        // The column layouts a test left go with it.
        QSettings(QSettings::IniFormat, QSettings::UserScope,
                  QStringLiteral("integracao_roteirizacao"), QStringLiteral("grades"))
            .clear();
    }

    // Runs a statement on the session the module works in.
    void sessao(const std::string& sql) {
        platform::db::Query q(modulo_->db());
        q.setSql(sql);
        q.open();
    }

    // Opens the workspace with `empresa` as the session's company.
    TF_IntegracaoPedidosRoteirizacao& abre(int empresa) {
        sessao("select nimbo.pkg_nimbo_set_empresa(" + std::to_string(empresa) + ")");
        modulo_->Ex_F_IntegracaoPedidosRoteirizacao(false);
        janela_ = integracao::workspaceAberto(*modulo_);
        EXPECT_NE(janela_, nullptr);
        return *janela_;
    }

    // The period typed into the two date fields.
    void periodo(const QString& inicio, const QString& fim) {
        janela_->edtDataInicial->setText(inicio);
        janela_->edtDataFinal->setText(fim);
    }

    // The user picks a company in the box with the arrow keys.
    void escolheEmpresa(int codigo) {
        integracao::CaixaEmpresa* caixa = janela_->cmbEmpresa;
        int alvo = -1;
        for (int i = 0; i < caixa->count(); ++i) {
            if (caixa->itemData(i).toInt() == codigo) {
                alvo = i;
            }
        }
        ASSERT_GE(alvo, 0) << "company " << codigo << " not listed";
        caixa->setFocus();
        for (int guarda = 0; caixa->currentIndex() != alvo && guarda < 50; ++guarda) {
            QTest::keyClick(caixa, caixa->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(caixa->currentIndex(), alvo);
    }

    // Localizar with an order tab active.
    void localiza(QWidget* aba) {
        janela_->pgPedidos->setCurrentWidget(aba);
        janela_->B_Localizar->click();
    }

    static std::vector<long long> pedidos(const platform::db::Query& q) {
        std::vector<long long> out;
        if (!q.active()) {
            return out;
        }
        const int c = q.fieldIndex("SEQUENCIAL_PEDIDO");
        for (int r = 0; r < q.recordCount(); ++r) {
            out.push_back(q.value(r, c).toInt());
        }
        return out;
    }

    // The row of an order in a list; -1 when it is not there.
    static int linhaDe(const platform::db::Query& q, long long pedido) {
        const int c = q.fieldIndex("SEQUENCIAL_PEDIDO");
        for (int r = 0; r < q.recordCount(); ++r) {
            if (q.value(r, c).toInt() == pedido) {
                return r;
            }
        }
        return -1;
    }

    // Query rows ticked in a grid's SELECIONADO column.
    static std::vector<int> marcadas(platform::ui::DataGrid& g) {
        std::vector<int> out;
        const int col = g.columnForField(QStringLiteral("SELECIONADO"));
        platform::db::Query* q = g.query();
        for (int r = 0; q && q->active() && r < q->recordCount(); ++r) {
            if (g.isChecked(r, col)) {
                out.push_back(r);
            }
        }
        return out;
    }

    inline static std::unique_ptr<testsupport::TestDatabase> banco_;
    platform::ui::ScriptedDialogs dialogs_;
    platform::ui::Dialogs* anteriores_ = nullptr;
    PGconn* host_ = nullptr;
    std::unique_ptr<integracao::Modulo> modulo_;
    TF_IntegracaoPedidosRoteirizacao* janela_ = nullptr;
};

}  // namespace wstest
