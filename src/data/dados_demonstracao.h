#pragma once

#include <string>
#include <vector>

namespace platform::db {
class Connection;
}

namespace integracao {

// What a database holds for the demo data generator (erpdb/demo_data.sql,
// the schema nimbo_demo): the generator writes fixed keys and never removes
// rows, so it only fills a copy of erp_template without companies.
struct BancoDemonstracao {
    bool temErp = false;      // the ERP's tables (nimbo_fis.empresa)
    bool temGerador = false;  // the schema nimbo_demo
    long long empresas = 0;   // companies already there (counted when temErp)
};
BancoDemonstracao examinaBancoDemonstracao(platform::db::Connection& db);

// Loads the generator's script (plain statements without parameters, sent as
// one script: all or nothing).
void instalaGeradorDemonstracao(platform::db::Connection& db, const std::string& script);

// Runs the generator: `pedidos` orders per company from `semente`, the
// companies' export folder `pasta`. Returns the generator's summary.
std::string geraDadosDemonstracao(platform::db::Connection& db, long long semente,
                                  long long pedidos, const std::string& pasta);

// The export folders the companies' parameter rows name, by company.
std::vector<std::string> pastasExportacao(platform::db::Connection& db);

}  // namespace integracao
