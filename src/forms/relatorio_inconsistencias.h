#pragma once

#include <QString>

#include "platform/core/datetime.h"
#include "platform/db/query.h"

class QPrinter;

namespace integracao {

// The report "Relação Inconsistências Contabilização": A4 portrait, margins
// 6.35 mm at the top, left and right and 19.05 mm at the bottom. Every page
// has the title, the company and period captions, the column headings and a
// footer with the system caption, the issue date and time and the page
// number; then one entry per inconsistency with the company, date, key, kind
// and document on its first line and the full description wrapped beside
// them (an entry that does not fit continues on the next page).
class RelatorioInconsistencias {
public:
    // The title, in the active interface language.
    static QString titulo();
    // The system caption in the footer.
    static QString legendaSistema();

    // Values of the company and period captions.
    QString QRLabelEmpresa;
    QString QRLabelPeriodo;

    // Prints the rows of `dados` (columns codigo_empresa, data, chave,
    // especie, documento, descricao_erro) in their order, without moving its
    // cursor; `emissao` is the issue time printed in the footer. Sets A4 and
    // the margins on `printer`. Returns the number of pages printed. Throws
    // std::runtime_error when the printer cannot be started.
    int imprime(QPrinter& printer, const platform::db::Query& dados,
                platform::DateTime emissao) const;
};

}  // namespace integracao
