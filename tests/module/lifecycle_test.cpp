/*
 * Drives the module object directly, from the host's hand-over rows to the release of the
 * workspace windows. Rows written to nimbo.nimbo_session are consumed by LeParametrosSessao or
 * DBSync, which also adopts the host's connection. The workspace tests then open windows on a
 * Modulo already synced in SetUp, with its clock and window factory replaced by callbacks into the
 * fixture. Failures inside executaProtegido are followed too, because DBSync changes where they
 * are shown.
 */
#include <QApplication>

#include <QPlainTextEdit>
#include "fixture.h"
#include "forms/protegido.h"
#include "module/modulo.h"
#include "platform/db/query.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_dialogs.h"

using namespace integracao;
using platform::DateTime;
using platform::ui::ModalInterceptor;
using platform::ui::ScriptedDialogs;

class LifecycleTest : public ModuleDbTest {
protected:
    // Whatever the scripted dialogs report through the hook becomes a test failure, and the
    // session table is emptied so that a test reads only the rows it wrote.
    void SetUp() override {
        ModuleDbTest::SetUp();
        dialogs_.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        conn_.exec("delete from nimbo.nimbo_session");
    }
    // The host's hand-over rows, written on the host's session as the host
    // does: (name after the marker, value, order).
    void handOver(const std::string& values) {
        // The text is spliced in as it stands, so callers pass complete quoted tuples separated by
        // commas; an empty string would leave an invalid insert.
        conn_.exec("insert into nimbo.nimbo_session (name, c_value, n_value) values " + values);
    }
    ScriptedDialogs dialogs_;
};

TEST_F(LifecycleTest, leParametrosSessao_buildsLinesInOrderAndDeletesTheRows) {
    // Insertion order differs from n_value order on purpose: x (1) must come out before 2 (2). The
    // name holding the marker twice loses both and becomes AB, its null value giving "AB=". A
    // marker that is not at the start does not count, so that row stays.
    handOver(
        "('*BDE*LANGUAGE', '2', 2), ('*BDE*USER NAME', 'x', 1), ('*BDE*A*BDE*B', null, 3), "
        "('OTHER', 'kept', 0), ('x*BDE*late', 'kept', 4)");
    EXPECT_EQ(LeParametrosSessao(conn_), "USER NAME=x\r\nLANGUAGE=2\r\nAB=\r\n");
    EXPECT_EQ(scalar("select string_agg(name, ',' order by n_value) from nimbo.nimbo_session"),
              "OTHER,x*BDE*late");
    EXPECT_EQ(LeParametrosSessao(conn_), "");
}

TEST_F(LifecycleTest, dbSync_takesTheHostParametersAndLanguage) {
    struct Case {
        const char* rows;  // empty: no hand-over rows
        int idioma;
        size_t linhas;
    };
    // A value that is not a number, such as PT, gives language 1. In the third case both rows stay
    // in the list (size 2), but the lookup ignores case and takes the first.
    const Case cases[] = {
        {"('*BDE*LANGUAGE', '3', 1), ('*BDE*DEFAULT COMPANY', '4', 2)", 3, 2},
        {"('*BDE*LANGUAGE', 'PT', 1)", 1, 1},
        {"('*BDE*LANGUAGE', '2', 1), ('*BDE*language', '3', 2)", 2, 2},  // first wins
        {"", 1, 0},  // nothing handed over: empty list, Portuguese
    };
    // One Modulo serves all the cases, so each DBSync must replace the previous parameters: the
    // last case expects 0 entries and language 1 right after a case that left 2 and 2.
    Modulo modulo(dialogs_, DateTime::now, ConfiguracaoModulo{});
    for (const auto& c : cases) {
        if (*c.rows) {
            handOver(c.rows);
        }
        modulo.DBSync(host_);
        EXPECT_TRUE(modulo.db().adopted());
        EXPECT_EQ(modulo.dataModule().idioma(), c.idioma) << c.rows;
        EXPECT_EQ(modulo.db().params().size(), c.linhas) << c.rows;
        EXPECT_EQ(scalar("select count(*) from nimbo.nimbo_session"), "0");
    }
    // the adopted session is the host's: it still works after the module lets go
    modulo.DataModule_Library.reset();
    EXPECT_EQ(PQstatus(host_), CONNECTION_OK);
    EXPECT_EQ(scalar("select 1"), "1");
}

TEST(RelogioConfere, threeHoursEitherSideIncluded) {
    const DateTime servidor = DateTime::fromParts(2026, 12, 15, 10, 0, 0);
    struct Case {
        int h, m;
        bool abre;
    };
    // Against 10:00 on the server, 13:00 and 7:00 are exactly 180 minutes away and pass; 13:01 and
    // 6:59 are 181 minutes away and do not.
    const Case cases[] = {{12, 59, true}, {13, 0, true}, {13, 1, false},
                          {7, 1, true},   {7, 0, true},  {6, 59, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(RelogioConfere(servidor, DateTime::fromParts(2026, 12, 15, c.h, c.m, 0)), c.abre)
            << c.h << ":" << c.m;
    }
}

class WorkspaceOpenTest : public LifecycleTest {
protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        // The clock callback reads local_ at each call, so a test sets the local time just before
        // opening a window.
        modulo_ = std::make_unique<Modulo>(
            dialogs_, [this] { return local_; }, ConfiguracaoModulo{});
        modulo_->defineFabricaWorkspace([this](Modulo&) {
            auto* w = new QDialog;
            w->setWindowTitle("Integração Roteirização");
            ++criadas_;
            QObject::connect(w, &QObject::destroyed, [this] { ++liberadas_; });
            return w;
        });
        modulo_->DBSync(host_);
        // The false argument makes the setting last for the session instead of the current
        // transaction, so the fixed 10:00 still holds when a window is opened later.
        scalar("select set_config('nimbo.sysdate_fixa', '2026-12-15 10:00:00', false)");
    }
    void TearDown() override {
        // The module goes first, while the base fixture that supplied host_ is still set up.
        modulo_.reset();
        LifecycleTest::TearDown();
    }
    DateTime local_;
    int criadas_ = 0, liberadas_ = 0;
    std::unique_ptr<Modulo> modulo_;
};

TEST_F(WorkspaceOpenTest, modal_opensWithinTheClockBoundsAndIsFreedAfterwards) {
    ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    local_ = DateTime::fromParts(2026, 12, 15, 12, 59, 0);
    // Queued before the call, since a modal window blocks until something answers it.
    modal.thenAccept();
    modulo_->Ex_F_IntegracaoPedidosRoteirizacao(true);
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].title, "Integração Roteirização");
    EXPECT_EQ(liberadas_, 1);
    EXPECT_TRUE(modulo_->F_IntegracaoPedidosRoteirizacao.isNull());

    local_ = DateTime::fromParts(2026, 12, 15, 13, 1, 0);
    dialogs_.expectWarning("Data/hora do servidor é muito diferente do computador local.");
    modulo_->Ex_F_IntegracaoPedidosRoteirizacao(true);
    EXPECT_EQ(modal.shown().size(), 1u);  // not shown
    // The window is built even when the clock, 3h01 ahead, refuses it: two created and two freed,
    // but only one shown.
    EXPECT_EQ(criadas_, 2);
    EXPECT_EQ(liberadas_, 2);
    EXPECT_TRUE(dialogs_.verifyDone());
}

TEST_F(WorkspaceOpenTest, modeless_skipsTheClockKeepsEveryWindowAndFreesOneOnClose) {
    local_ = DateTime::fromParts(2026, 12, 25, 10, 0, 0);  // ten days off
    modulo_->Ex_F_IntegracaoPedidosRoteirizacao(false);
    // QPointer turns null when its window is destroyed, so the checks below can follow each window
    // after the module's own pointer has moved on to the newer one.
    QPointer<QDialog> primeira = modulo_->F_IntegracaoPedidosRoteirizacao;
    modulo_->Ex_F_IntegracaoPedidosRoteirizacao(false);
    QPointer<QDialog> segunda = modulo_->F_IntegracaoPedidosRoteirizacao;
    ASSERT_TRUE(primeira && segunda);
    EXPECT_NE(primeira, segunda);
    EXPECT_TRUE(primeira->isVisible());
    EXPECT_TRUE(segunda->isVisible());
    // closing frees the window (and its cached rows); the other stays open
    segunda->close();
    // Closing only schedules the deletion, and no event loop is running here to carry it out, so
    // the pending deletes are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(segunda.isNull());
    // The module's pointer followed the second window and becomes null with it; it does not fall
    // back to the first, which is still open.
    EXPECT_TRUE(modulo_->F_IntegracaoPedidosRoteirizacao.isNull());
    EXPECT_EQ(liberadas_, 1);
    ASSERT_FALSE(primeira.isNull());
    EXPECT_TRUE(primeira->isVisible());
    delete primeira.data();
    EXPECT_EQ(liberadas_, 2);
}

TEST_F(LifecycleTest, errorsReachTheDialogsBeforeDBSyncAndTheErrorWindowAfter) {
    Modulo modulo(dialogs_, DateTime::now, ConfiguracaoModulo{});
    dialogs_.expectError(platform::ui::TextMatch::contains("antes da conexão"));
    // The exception must not leave executaProtegido; it arrives as the dialog expected above.
    executaProtegido([] { throw std::runtime_error("falha antes da conexão"); });
    EXPECT_TRUE(dialogs_.verifyDone());

    modulo.DBSync(host_);
    ModalInterceptor modal;
    modal.setFailureHook([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    QString mostrado;
    // The text is read while the window is still open; accepting it then lets executaProtegido
    // return.
    modal.then([&](QDialog& janela) {
        mostrado = static_cast<TF_Erro&>(janela).Memo1->toPlainText();
        janela.accept();
    });
    executaProtegido([&] {
        // a real unique violation, raised from the module's own connection
        platform::db::Query q(modulo.db());
        // The two equal ids collide with each other, so the insert fails whatever the table
        // already holds.
        q.setSql("insert into nimbo.config_nimbo (id_config) values (1), (1)");
        q.execSql();
    });
    ASSERT_EQ(modal.shown().size(), 1u);
    EXPECT_EQ(modal.shown()[0].className, "integracao::TF_Erro");
    EXPECT_FALSE(mostrado.isEmpty());
    // The database's own wording stays out of the text shown to the user and is kept in
    // sMensagemTecnica.
    EXPECT_FALSE(mostrado.contains("duplicate key")) << mostrado.toStdString();
    EXPECT_TRUE(modulo.F_Erro->sMensagemTecnica.contains("duplicate key"));
}
