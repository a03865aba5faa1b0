/*
 * Gives the import tests a database, an import call and builders for the files they feed in. The
 * builders lay out fixed-width PathFind lines, crlf joins them, and ImportTest writes the result
 * to a temporary folder and runs it through ImportacaoRetorno on its own connection. Tests then
 * read the outcome from the returned result and from SQL queries on that same connection. A
 * snapshot from estado() taken before and after an import shows whether it left anything behind.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "import/importacao_retorno.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "testdb.h"

namespace imptest {

// Reads in binary, so line ends and other bytes arrive unchanged. A file that cannot be opened
// gives an empty string, not an error.
inline std::string leArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Answers Yes and OK to everything and shows nothing: the import records
// its own messages.
class DialogosMudos : public platform::ui::Dialogs {
public:
    void message(const QString&) override {}
    void information(const QString&, const QString& = {}) override {}
    void warning(const QString&, const QString& = {}) override {}
    void error(const QString&, const QString& = {}) override {}
    bool confirm(const QString&, const QString& = {}) override { return true; }
    platform::ui::Button messageBox(const QString&, const QString&, platform::ui::Icon,
                                    const std::vector<platform::ui::Button>&) override {
        // Answers Yes whatever buttons were offered, so no import run in a test can stop at a
        // question.
        return platform::ui::Button::Yes;
    }
    QString saveFile(const platform::ui::FileDialogOptions&) override { return {}; }
    QString openFile(const platform::ui::FileDialogOptions&) override { return {}; }
};

// ------------------------------------------------------- lines of the files

// Text padded (or cut) to a width, left-aligned.
inline std::string esq(const std::string& s, size_t largura) {
    // Cutting comes first, so the result has exactly the given width: "R1" in 9 becomes "R1" and
    // seven blanks, and a longer text loses its end.
    std::string r = s.substr(0, largura);
    r.resize(largura, ' ');
    return r;
}
// Text right-aligned in a width.
inline std::string dir(const std::string& s, size_t largura) {
    // A text that is too long keeps its beginning, so a number wider than its column loses its
    // last digits.
    return s.size() >= largura ? s.substr(0, largura) : std::string(largura - s.size(), ' ') + s;
}

// A PathFind route header: exactly 90 characters.
inline std::string cabecalho(const std::string& placa, int entregas, const std::string& km,
                             const std::string& pedagio) {
    // The widths 7+8+9+2+49+8+7 add up to 90. Counted from 0, the plate starts at 7, the
    // deliveries at 24, the kilometres at 75 and the toll at 83. Tests that replace single bytes
    // rely on these positions.
    std::string l = esq("HEADER", 7) + esq(placa, 8) + std::string(9, ' ') +
                    dir(std::to_string(entregas), 2) + std::string(49, ' ') + dir(km, 8) +
                    dir(pedagio, 7);
    return l;
}

inline std::string poly(const std::string& texto) {
    // The tag fills 16 columns and the text after it has no fixed width.
    return esq("POLY", 16) + texto;
}

// A PathFind order line of the plain layout.
inline std::string pedido(const std::string& placa, int posicao, long long cliente,
                          long long numero, const std::string& lat = "-23.5",
                          const std::string& lon = "-46.6") {
    // Counted from 0, the plate starts at 7, the position at 16, the customer at 19, the order
    // number at 43, the latitude at 61 and the longitude at 72. Order 1001 therefore occupies
    // columns 54 to 57, behind eleven blanks.
    return std::string(7, ' ') + esq(placa, 8) + " " + dir(std::to_string(posicao), 3) +
           dir(std::to_string(cliente), 15) + std::string(9, ' ') +
           dir(std::to_string(numero), 15) + std::string(3, ' ') + esq(lat, 10) + " " +
           esq(lon, 10);
}

// A PathFind order line of the monitoring layout.
inline std::string pedidoMonitorado(const std::string& codigo, const std::string& idRota,
                                    const std::string& placa, int posicao, long long cliente,
                                    long long numero, const std::string& poi) {
    // Here the code and the route id come first, which moves the plate to column 34 and the order
    // number to column 70. The coordinates are the same for each line.
    return esq(codigo, 9) + esq(idRota, 25) + esq(placa, 8) + " " +
           dir(std::to_string(posicao), 3) + dir(std::to_string(cliente), 15) +
           std::string(9, ' ') + dir(std::to_string(numero), 15) + " " + esq(poi, 15) +
           std::string(3, ' ') + esq("-23.1", 10) + " " + esq("-46.1", 10);
}

inline std::string crlf(const std::vector<std::string>& linhas) {
    std::string s;
    for (const auto& l : linhas) {
        // Each line gets its CR LF, the last one too. Lines are appended as std::string, so a NUL
        // byte inside one survives.
        s += l + "\r\n";
    }
    return s;
}

// A fresh database per test with fixture.sql, the server clock pinned, and
// the module's connection to it.
class ImportTest : public ::testing::Test {
protected:
    // The clock setting is made for the whole session, not one transaction, so a later rollback in
    // a test does not lose it. It holds for db_ only; another connection has to pin its own clock.
    // A failed assertion here keeps the test body from running.
    void SetUp() override {
        banco_ = std::make_unique<testsupport::TestDatabase>("import");
        banco_->exec(leArquivo(IMPORT_FIXTURE_SQL));
        db_.setParams({"SERVER NAME=" + banco_->conninfo()});
        db_.open();
        db_.exec("select set_config('nimbo.sysdate_fixa', '2026-03-31 10:00:00', false)");
        ASSERT_TRUE(pasta_.isValid());
    }
    void TearDown() override {
        // Closed before the database object goes, since PostgreSQL refuses a plain drop while a
        // session is still connected.
        db_.close();
        banco_.reset();
    }

    std::string grava(const std::string& nome, const std::string& conteudo) {
        std::string caminho = pasta_.filePath(QString::fromStdString(nome)).toStdString();
        // Binary mode keeps the bytes exactly as built. The stream closes on return, so the import
        // finds the whole content.
        std::ofstream f(caminho, std::ios::binary);
        f << conteudo;
        return caminho;
    }

    integracao::ResultadoImportacao importa(integracao::LayoutRetorno layout,
                                            const std::string& caminho, long long empresa = 1,
                                            double tipoPedagio = 1, std::string frete = "2") {
        // The defaults suit PathFind files of company 1 with a toll expense type; Roadnet tests
        // pass company 2 and an empty freight.
        integracao::EntradaImportacao e;
        e.layout = layout;
        e.caminho = caminho;
        e.empresa = empresa;
        e.idTipoDespesaPedagio = tipoPedagio;
        e.fretePadrao = std::move(frete);
        return integracao::ImportacaoRetorno(db_, dialogos_).processaRetorno(e);
    }

    // The first column of the first row as text ("" for none or NULL).
    std::string valor(const std::string& sql) {
        platform::db::Query q(db_);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? std::string() : q.value(0, 0).toString();
    }
    // The leading zero turns an empty answer into 0 instead of an exception. Use it for counts and
    // other non-negative numbers, because parsing would stop at a minus sign.
    long long numero(const std::string& sql) { return std::stoll("0" + valor(sql)); }

    // A picture of everything an import may write, to show that a refused
    // or failed one wrote nothing.
    std::string estado() {
        // Tables that gain rows are counted, while orders, customers and delivery places are
        // listed by content because an import updates them in place. A new column or table that an
        // import writes must be added here to be covered.
        return valor(
            "select concat_ws('|', "
            "(select count(*) from nimbo_ven.retorno_roteirizador), "
            "(select count(*) from nimbo_ven.romaneio), "
            "(select count(*) from nimbo_ven.retorno_roteirizador_pedido), "
            "(select count(*) from nimbo_ven.retorno_roteirizador_inconsis), "
            "(select count(*) from nimbo_fro.lancamento_despesa), "
            "(select count(*) from nimbo_fro.item_lancamento_despesa), "
            "(select string_agg(concat_ws(',', sequencial_pedido, sequencial_romaneio, "
            "usuario_inclusao_romaneio, ordem_carregamento, ordem_entrega, "
            "rota_monitoramento_id), ';' order by sequencial_pedido) from nimbo_ven.pedido), "
            "(select string_agg(latitude || longitude, ';' order by codigo_cliente) "
            "from nimbo_fin.cliente), "
            "(select string_agg(latitude || longitude, ';') from nimbo_fin.local_entrega))");
    }

    std::unique_ptr<testsupport::TestDatabase> banco_;
    platform::db::Connection db_;
    DialogosMudos dialogos_;
    QTemporaryDir pasta_;
};

// "pedido;placa;mensagem" of each inconsistency, in order.
inline std::vector<std::string> lista(const integracao::ResultadoImportacao& r) {
    std::vector<std::string> out;
    for (const auto& i : r.inconsistencias) {
        // A line about a load and not an order has 0 in front, as in "0;NAO-0000;Veículo não
        // cadastrado."
        out.push_back(std::to_string(i.pedido) + ";" + i.placa + ";" + i.descricao);
    }
    return out;
}

// The texts of the messages shown, in order.
inline std::vector<std::string> mensagens(const integracao::ResultadoImportacao& r) {
    std::vector<std::string> out;
    for (const auto& m : r.mensagens) {
        out.push_back(m.text.toStdString());
    }
    return out;
}

}  // namespace imptest
