// retornos: the returns of a period, as the "Roteirizados" tab lists them.

#include <cstdio>
#include <utility>

#include "argumentos.h"
#include "comandos.h"
#include "comum.h"
#include "import/retornos_roteirizador.h"
#include "platform/text/dateformat.h"

namespace cli {

namespace {

// A text on one line of a ';'-separated listing: line ends and the separator
// itself become spaces.
std::string campoDeLinha(std::string texto) {
    for (char& c : texto) {
        if (c == '\n' || c == '\r' || c == ';') {
            c = ' ';
        }
    }
    return texto;
}

// The returns the "Roteirizados" tab lists for the company and period, one
// line "id;data;situação;arquivo;inconsistências" each.
int retornos(Connection& db, long long empresa, const QDate& de, const QDate& ate) {
    confereEmpresa(db, empresa);
    for (const integracao::RetornoImportado& r :
         integracao::listaRetornos(db, empresa, dia(de), dia(ate))) {
        std::printf("%lld;%s;%s;%s;%s\n", static_cast<long long>(r.id),
                    platform::text::formatDateTime("dd/mm/yyyy hh:nn:ss", r.dataImportacao).c_str(),
                    r.situacaoDescricao.c_str(),
                    campoDeLinha(r.temArquivo ? r.nomeArquivo : std::string()).c_str(),
                    campoDeLinha(r.inconsistencias).c_str());
    }
    return 0;
}

}  // namespace

Execucao preparaRetornos(const Args& a) {
    const long long empresa = opcaoPositiva(a, "--empresa");
    const std::pair<QDate, QDate> periodo = opcaoPeriodo(a);
    return [empresa, de = periodo.first, ate = periodo.second](Connection& db) {
        return retornos(db, empresa, de, ate);
    };
}

}  // namespace cli
