/*
 * Ties the host's database session to the module's windows. DBSync adopts the session, turns the
 * hand-over rows into connection parameters and takes the language from them. Opening a workspace
 * builds a new window and reads both clocks, which decide only whether a modal one is shown.
 * Errors go to the plain dialogs from construction until DBSync installs the error window.
 */
#include "module/modulo.h"

#include <QCoreApplication>
#include <QString>

#include <cmath>

#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/modal.h"

namespace integracao {

using platform::db::Query;

namespace {

const char* const kMarcador = "*BDE*";

std::string semMarcador(std::string nome) {
    const std::string m = kMarcador;
    // The search resumes at the cut, since the erase moved the rest there: "*BDE*LANGUAGE" gives
    // "LANGUAGE".
    for (auto at = nome.find(m); at != std::string::npos; at = nome.find(m, at)) {
        nome.erase(at, m.size());
    }
    return nome;
}

}  // namespace

std::string LeParametrosSessao(Connection& db) {
    Query q(db);
    // '*' is a literal character of the pattern: only the marker's rows.
    q.setSql("select * from nimbo.nimbo_session where name like '*BDE*%' order by n_value");
    q.open();
    std::string texto;
    for (; !q.eof(); q.next()) {
        texto += semMarcador(q.fieldByName("name").toString()) + "=" +
                 q.fieldByName("c_value").toString() + "\r\n";
    }
    q.close();
    // Deleted only after every row was read, so a failed read leaves them in place.
    q.setSql("delete from nimbo.nimbo_session where name like '*BDE*%'");
    q.execSql();
    return texto;
}

int IdiomaDosParametros(const Connection& db) {
    const auto v = db.param("LANGUAGE");
    if (!v) {
        return 1;
    }
    bool ok = false;
    // " 2 " gives 2; an empty text, "abc" or "2.5" fails and gives 1.
    const int n = QString::fromStdString(*v).trimmed().toInt(&ok);
    return ok ? n : 1;
}

bool RelogioConfere(DateTime servidor, DateTime local) {
    // Rounding keeps the bounds exact despite fractional days: 10800.4 seconds counts as 10800 and
    // passes, 10800.6 as 10801 and fails.
    const double segundos = std::round((local.days() - servidor.days()) * 86400.0);
    return segundos >= -10800.0 && segundos <= 10800.0;
}

Modulo::Modulo(platform::ui::Dialogs& dialogs, std::function<DateTime()> relogioLocal,
               ConfiguracaoModulo config)
    : DataModule_Library(std::make_unique<TDataModule_Library>(nullptr, std::move(config))),
      dialogs_(dialogs),
      relogioLocal_(std::move(relogioLocal)) {
    F_Erro = std::make_unique<TF_Erro>(DataModule_Library->Database1);
    // Until DBSync installs the error window, errors go to these dialogs.
    dialogosErroAnteriores_ = defineDialogosErro(&dialogs_);
}

Modulo::~Modulo() {
    // A modeless workspace still open is left to its owner, the application.
    instalaTratadorErro({});
    defineDialogosErro(dialogosErroAnteriores_);
    // The error window was built on Database1, so it goes before the data module that owns it.
    F_Erro.reset();
    DataModule_Library.reset();
}

void Modulo::DBSync(PGconn* handle) {
    Connection& db = DataModule_Library->Database1;
    // Installed before any database work, so that a failure below already reaches the error
    // window.
    instalaTratadorErro(F_Erro->tratador());
    db.closeDatasets();
    db.close();
    db.adopt(handle);
    LimpaSessoesEncerradas(db);
    const std::string parametros = LeParametrosSessao(db);
    // The parameters can only be read through the session itself, hence two adoptions: one to read
    // them, one after they are set.
    db.detach();
    db.setParamsText(parametros);
    db.adopt(handle);
    DataModule_Library->defineIdioma(IdiomaDosParametros(db));
}

void Modulo::Ex_F_IntegracaoPedidosRoteirizacao(bool modal) {
    if (!fabricaWorkspace_) {
        throw std::logic_error("workspace not available");
    }
    QDialog* janela = fabricaWorkspace_(*this);
    F_IntegracaoPedidosRoteirizacao = janela;
    // Owns the window from here on, so that an exception while reading the clocks frees it.
    std::unique_ptr<QDialog> dono(janela);
    const DateTime servidor = DataHoraServidor(db());
    const DateTime local = relogioLocal_();
    if (modal) {
        if (RelogioConfere(servidor, local)) {
            platform::ui::showModal(*janela);
        } else {
            dialogs_.warning(QCoreApplication::translate(
                "Modulo", "Data/hora do servidor é muito diferente do computador local."));
        }
        return;  // the window is freed here in both cases
    }
    // A modeless workspace belongs to itself: it is freed, with its cached
    // rows, when the planner closes it.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    dono.release()->show();
}

}  // namespace integracao
