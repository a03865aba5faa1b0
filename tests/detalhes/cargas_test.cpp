// The loads of a route return as the command line and the window read them,
// and the cross-docking switch of a load: loading order, refusals, and two
// planners on the same load.

#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../import/fixture.h"
#include "fixture.h"
#include "import/cargas_retorno.h"
#include "import/importacao_retorno.h"
#include "platform/ui/dialogs.h"

namespace dettest {
namespace {

using integracao::cargasAcimaDaCapacidade;
using integracao::cargasDoRetorno;
using integracao::CarregamentoJaIniciado;
using integracao::descreveAcimaDaCapacidade;
using integracao::descreveCargas;
using integracao::desligaCrossDocking;
using integracao::ligaCrossDocking;
using integracao::RomaneioEmUsoCrossDocking;

using imptest::DialogosMudos;

using Cargas = DetalhesTest;

TEST_F(Cargas, returnListsItsLoadsWithVehicleOrNotAndTheirOrdersInLoadingOrder) {
    const auto cargas = cargasDoRetorno(db_, 500);
    EXPECT_EQ(descreveCargas(cargas),
              // Weight, volume and value carried, capacity, use in percent.
              "901\t2026-03-31\t08:30\tABC-1234\tACCELO 815\tFROTA PRÓPRIA\tRVX-901\t0\t0\t"
              "19.50\t0.078\t1520.50\t10.00\t2.000\t195.0\t3.9\n"
              "\t3001\t2026-03-28\tEMPÓRIO DO JOSÉ\t1500.50\t2\tRVX-P1\t15.00\t0.060\n"
              "\t3002\t2026-03-28\tPADARIA PÊSSEGO\t20.00\t5\t\t4.50\t0.018\n"
              "\t3003\t2026-03-27\tEMPÓRIO DO JOSÉ\t0.00\t9\t\t0.00\t0.000\n"
              // No vehicle: the load is listed all the same, without
              // capacity; an order without loading position comes last.
              "902\t\t\t\t\t\t\t0\t0\t0.00\t0.000\t100.00\t\t\t\t\n"
              "\t3006\t2026-03-28\tEMPÓRIO DO JOSÉ\t60.00\t1\t\t0.00\t0.000\n"
              "\t3004\t2026-03-28\tPADARIA PÊSSEGO\t40.00\t\t\t0.00\t0.000\n"
              // A vehicle without model or owner; loading started.
              "903\t2026-04-01\t14:00\tXYZ 9876\t\t\tRVX-903\t0\t1\t"
              "2.50\t0.010\t50.00\t1000.00\t2.000\t0.3\t0.5\n"
              "\t3005\t2026-03-28\tEMPÓRIO DO JOSÉ\t50.00\t4\t\t2.50\t0.010\n");
    ASSERT_EQ(cargas.size(), 3u);
    ASSERT_EQ(cargas[1].pedidos.size(), 2u);
    EXPECT_FALSE(cargas[1].pedidos[1].ordemCarregamento.has_value());
    EXPECT_EQ(cargas[0].pedidos[0].romaneio, 901);
    EXPECT_TRUE(cargasDoRetorno(db_, 499).empty());
}

// The capacity is the vehicle's own register where it holds one, else its
// fleet type's, for weight and volume apart; a weight of 0 is no capacity.
TEST_F(Cargas, aLoadsCapacityIsItsVehiclesOwnElseItsFleetTypes) {
    struct Caso {
        const char* ajuste;
        const char* descricao;
        std::optional<double> kg901, m3901, uso901;
    };
    const Caso casos[] = {
        {"select 1", "own weight, type's volume", 10, 2, 195.0},
        {"update nimbo_fro.equipamento set capacidade_carga = 0, capacidade_m3 = 0.5 "
         "where codigo_equipamento = 7",
         "own 0 is none: the type's weight; own volume", 1000, 0.5, 2.0},
        {"update nimbo_fro.equipamento set codigo_tipo = null, capacidade_carga = null "
         "where codigo_equipamento = 7",
         "neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        db_.exec("begin");
        db_.exec(c.ajuste);
        const auto cargas = cargasDoRetorno(db_, 500);
        db_.exec("rollback");
        ASSERT_EQ(cargas.size(), 3u);
        EXPECT_DOUBLE_EQ(cargas[0].peso, 19.5);
        EXPECT_DOUBLE_EQ(cargas[0].volume, 0.078);
        EXPECT_DOUBLE_EQ(cargas[0].valor, 1520.5);
        EXPECT_EQ(cargas[0].capacidadeKg, c.kg901);
        EXPECT_EQ(cargas[0].capacidadeM3, c.m3901);
        EXPECT_EQ(cargas[0].usoPeso, c.uso901);
        // The load without vehicle has no capacity at all.
        EXPECT_FALSE(cargas[1].capacidadeKg || cargas[1].capacidadeM3 || cargas[1].usoPeso);
    }
}

TEST_F(Cargas, loadsOverCapacityAreTheOnesWhoseWeightOrVolumePassesIt_oneLineEach) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct Caso {
        const char* ajuste;
        const char* descricao;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"select 1",
         "weight over",
         {"Romaneio 901 (ABC-1234): peso 19,50 kg de 10,00 kg (195,0 %); volume 0,078 m³ de "
          "2,000 m³ (3,9 %)"}},
        {"update nimbo_fro.equipamento set capacidade_carga = 19.5 where codigo_equipamento = 7",
         "exactly full is not over",
         {}},
        {"update nimbo_fro.tipo_frota set capacidade_m3 = 0.01",
         "volume over; the other load exactly full",
         {"Romaneio 901 (ABC-1234): peso 19,50 kg de 10,00 kg (195,0 %); volume 0,078 m³ de "
          "0,010 m³ (780,0 %)"}},
        {"update nimbo_fro.equipamento set capacidade_carga = null, codigo_tipo = null "
         "where codigo_equipamento = 7",
         "a vehicle without capacity is never over",
         {}},
        {"update nimbo_ven.romaneio set codigo_veiculo = 8 where sequencial_romaneio = 902; "
         "update nimbo_fro.equipamento set capacidade_carga = 1 where codigo_equipamento = 8",
         "the vehicle's own capacity counts on every load it carries",
         {"Romaneio 901 (ABC-1234): peso 19,50 kg de 10,00 kg (195,0 %); volume 0,078 m³ de "
          "2,000 m³ (3,9 %)",
          "Romaneio 903 (XYZ 9876): peso 2,50 kg de 1,00 kg (250,0 %); volume 0,010 m³ de "
          "2,000 m³ (0,5 %)"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        db_.exec("begin");
        db_.exec(c.ajuste);
        std::vector<std::string> linhas;
        for (const auto& carga : cargasAcimaDaCapacidade(db_, 500)) {
            linhas.push_back(descreveAcimaDaCapacidade(carga).toStdString());
        }
        db_.exec("rollback");
        EXPECT_EQ(linhas, c.linhas);
    }
    // Without capacity registered the line says so rather than invent one.
    integracao::CargaDoRetorno semCapacidade;
    semCapacidade.romaneio = 7;
    semCapacidade.peso = 1;
    EXPECT_EQ(descreveAcimaDaCapacidade(semCapacidade).toStdString(),
              "Romaneio 7 (sem veículo): peso 1,00 kg (capacidade não cadastrada); volume 0,000 "
              "m³ (capacidade não cadastrada)");
    QLocale::setDefault(antes);
}

TEST_F(Cargas, returnImportedFromAFileListsTheLoadsTheImportCreated) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const std::string caminho = pasta.filePath(QStringLiteral("roadnet.txt")).toStdString();
    {
        std::ofstream f(caminho, std::ios::binary);
        f << "ABC1234;12,5;1;2026-03-31;2002;1\r\n"
             "ABC1234;12,5;2;2026-03-31;2001;1\r\n"
             "XYZ9876;30;1;2026-03-31;2003;2\r\n";
    }
    DialogosMudos dialogos;
    integracao::EntradaImportacao e;
    e.layout = integracao::LayoutRetorno::Roadnet;
    e.caminho = caminho;
    e.empresa = 2;
    const auto r = integracao::ImportacaoRetorno(db_, dialogos).processaRetorno(e);
    ASSERT_TRUE(r.importado());
    ASSERT_EQ(r.romaneios.size(), 2u);
    const std::string a = std::to_string(r.romaneios[0]);
    const std::string b = std::to_string(r.romaneios[1]);
    EXPECT_EQ(descreveCargas(cargasDoRetorno(db_, static_cast<std::int64_t>(r.idRetorno))),
              a + "\t2026-03-31\t\tABC-1234\tACCELO 815\tFROTA PRÓPRIA\t\t0\t0\t0.00\t0.000\t" +
                  "300.00\t10.00\t2.000\t0.0\t0.0\n" +
                  "\t2002\t2026-03-29\tPADARIA PÊSSEGO\t200.00\t1\t\t0.00\t0.000\n" +
                  "\t2001\t2026-03-29\tEMPÓRIO DO JOSÉ\t100.00\t2\t\t0.00\t0.000\n" + b +
                  "\t2026-03-31\t\tXYZ 9876\t\t\t\t0\t0\t0.00\t0.000\t300.00\t1000.00\t2.000\t" +
                  "0.0\t0.0\n" + "\t2003\t2026-03-29\tEMPÓRIO DO JOSÉ\t300.00\t1\t\t0.00\t0.000\n");
    // The earlier return keeps its own loads.
    EXPECT_EQ(cargasDoRetorno(db_, 500).size(), 3u);
}

// PathFind imports keep the file's loading position on the link row only:
// the list shows it and orders by it.
TEST_F(Cargas, pathFindReturnListsItsOrdersInTheFilesLoadingOrder) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const std::string caminho = pasta.filePath(QStringLiteral("pathfind.txt")).toStdString();
    {
        std::ofstream f(caminho, std::ios::binary);
        f << imptest::crlf({imptest::cabecalho("ABC-1234", 3, "10.00", "0"),
                            imptest::pedido("ABC-1234", 1, 4711, 2003),
                            imptest::pedido("ABC-1234", 2, 4711, 2001),
                            imptest::pedido("ABC-1234", 3, 4711, 2002)});
    }
    DialogosMudos dialogos;
    integracao::EntradaImportacao e;
    e.layout = integracao::LayoutRetorno::PathFind;
    e.caminho = caminho;
    e.empresa = 2;
    const auto r = integracao::ImportacaoRetorno(db_, dialogos).processaRetorno(e);
    ASSERT_TRUE(r.importado());
    const auto cargas = cargasDoRetorno(db_, static_cast<std::int64_t>(r.idRetorno));
    ASSERT_EQ(cargas.size(), 1u);
    std::vector<std::pair<long long, int>> ordem;
    for (const auto& p : cargas[0].pedidos) {
        ordem.emplace_back(p.pedido, p.ordemCarregamento.value_or(0));
    }
    EXPECT_EQ(ordem, (std::vector<std::pair<long long, int>>{{2003, 1}, {2001, 2}, {2002, 3}}));
}

TEST_F(Cargas, onLoadsTheOrdersInDeliveryOrder) {
    ligaCrossDocking(db_, 901);
    EXPECT_FALSE(db_.inTransaction());
    EXPECT_EQ(carga(901), "1|3001:1,3002:2,3003:3");
    // An order without loading position gets its delivery position.
    ligaCrossDocking(db_, 902);
    EXPECT_EQ(carga(902), "1|3004:2,3006:1");
    // Other loads are left alone.
    EXPECT_EQ(carga(903), "0|3005:4");
}

TEST_F(Cargas, offReversesTheLoadingOrderUnsetPositionsFirst) {
    const struct {
        const char* nome;
        std::vector<const char*> posicoes;  // of orders 3001, 3002, 3003 ("" = unset)
        const char* depois;
    } casos[] = {
        {"2 5 9", {"2", "5", "9"}, "0|3001:3,3002:2,3003:1"},
        {"unset first", {"1", "", "2"}, "0|3001:3,3002:1,3003:2"},
        {"all unset, from the highest order", {"", "", ""}, "0|3001:3,3002:2,3003:1"},
        {"ties from the highest order", {"4", "4", "1"}, "0|3001:2,3002:1,3003:3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db_.exec("update nimbo_ven.romaneio set cross_docking = 1 where sequencial_romaneio = 901");
        // Unset on the order and on its link alike.
        platform::db::Query q(db_);
        q.setSql(
            "with l as (update nimbo_ven.retorno_roteirizador_pedido "
            "set ordem_carregamento = :ordem::integer where sequencial_pedido = :pedido) "
            "update nimbo_ven.pedido set ordem_carregamento = :ordem::integer "
            "where sequencial_pedido = :pedido");
        for (size_t i = 0; i < 3; ++i) {
            q.setParam("ordem", platform::Value(c.posicoes[i]));
            q.setParam("pedido", platform::Value(static_cast<long long>(3001 + i)));
            q.execSql();
        }
        desligaCrossDocking(db_, 901);
        EXPECT_FALSE(db_.inTransaction());
        EXPECT_EQ(carga(901), c.depois);
    }
}

// The orders of a load in the list's order, "pedido:ordem" joined by ','
// ("-" for no position): as the list shows them (first) and as the orders'
// own rows hold them (second).
std::pair<std::string, std::string> mostradoEGuardado(platform::db::Connection& db,
                                                      long long romaneio) {
    std::pair<std::string, std::string> r;
    for (const auto& c : cargasDoRetorno(db, 500)) {
        if (c.romaneio != romaneio) {
            continue;
        }
        platform::db::Query q(db);
        q.setSql(
            "select coalesce(ordem_carregamento::text, '-') from nimbo_ven.pedido "
            "where sequencial_pedido = :pedido");
        for (const auto& p : c.pedidos) {
            q.setParam("pedido", platform::Value(static_cast<long long>(p.pedido)));
            q.open();
            const std::string pedido = (r.first.empty() ? "" : ",") + std::to_string(p.pedido);
            r.first +=
                pedido + ':' + (p.ordemCarregamento ? std::to_string(*p.ordemCarregamento) : "-");
            r.second += pedido + ':' + q.value(0, 0).toString();
            q.close();
        }
    }
    return r;
}

// The orders of "pedido:ordem,..." in that order, reversed when asked.
std::string pedidos(const std::string& lista, bool inverte = false) {
    std::vector<std::string> v;
    std::stringstream s(lista);
    for (std::string item; std::getline(s, item, ',');) {
        v.push_back(item.substr(0, item.find(':')));
    }
    if (inverte) {
        std::reverse(v.begin(), v.end());
    }
    std::string r;
    for (const auto& p : v) {
        r += (r.empty() ? "" : ",") + p;
    }
    return r;
}

// Load 901's positions 2, 5, 9 (its links hold them) on the orders' own
// rows as Roadnet and Visilog imports write them, or on the links only as
// PathFind and Ravex imports leave them; with delivery positions (file
// imports) or none (Visilog, Ravex). Whichever comes first, "on" or "off",
// the list then shows what the orders hold, and "off" reverses the order the
// list showed.
TEST_F(Cargas, crossDockingWorksOnThePositionsTheListShowsAndTheListShowsWhatItWrote) {
    const struct {
        const char* nome;
        const char* proprias;  // own positions of 3001, 3002, 3003 (SQL array)
        const char* entregas;  // their delivery positions
        const char* ligada;    // orders after "on"; nullptr: as they were
    } casos[] = {
        {"on the orders, with delivery", "{2,5,9}", "{1,2,3}", "3001,3002,3003"},
        {"on the links only, with delivery", "{NULL,NULL,NULL}", "{3,2,1}", "3003,3002,3001"},
        {"on the orders, no delivery", "{2,5,9}", "{NULL,NULL,NULL}", nullptr},
        {"on the links only, no delivery", "{NULL,NULL,NULL}", "{NULL,NULL,NULL}", nullptr},
    };
    for (const auto& c : casos) {
        for (const bool ligaPrimeiro : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (ligaPrimeiro ? ", on first" : ", off first"));
            platform::db::Query q(db_);
            q.setSql(
                "update nimbo_ven.pedido p set ordem_carregamento = (:proprias::int[])[x.i], "
                "ordem_entrega = (:entregas::int[])[x.i] "
                "from (values (3001, 1), (3002, 2), (3003, 3)) as x(pedido, i) "
                "where p.sequencial_pedido = x.pedido");
            q.setParam("proprias", platform::Value(c.proprias));
            q.setParam("entregas", platform::Value(c.entregas));
            q.execSql();
            std::string antes = mostradoEGuardado(db_, 901).first;
            EXPECT_EQ(antes, "3001:2,3002:5,3003:9");
            for (const bool liga : {ligaPrimeiro, !ligaPrimeiro}) {
                SCOPED_TRACE(liga ? "on" : "off");
                if (liga) {
                    ligaCrossDocking(db_, 901);
                } else {
                    desligaCrossDocking(db_, 901);
                }
                const auto [mostrado, guardado] = mostradoEGuardado(db_, 901);
                EXPECT_EQ(mostrado, guardado);
                if (!liga) {
                    EXPECT_EQ(pedidos(mostrado), pedidos(antes, true));
                } else {
                    EXPECT_EQ(pedidos(mostrado), c.ligada ? c.ligada : pedidos(antes));
                }
                antes = mostrado;
            }
        }
    }
}

TEST_F(Cargas, offTwiceGivesTheFirstOrderRenumberedFromOne) {
    desligaCrossDocking(db_, 901);
    desligaCrossDocking(db_, 901);
    EXPECT_EQ(carga(901), "0|3001:1,3002:2,3003:3");
    desligaCrossDocking(db_, 902);
    EXPECT_EQ(carga(902), "0|3004:1,3006:2");
    desligaCrossDocking(db_, 902);
    EXPECT_EQ(carga(902), "0|3004:2,3006:1");
}

TEST_F(Cargas, aLoadWhoseLoadingStartedIsRefusedAndLeftAsItWas) {
    db_.exec("update nimbo_ven.romaneio set cross_docking = 1 where sequencial_romaneio = 903");
    // A lot on an item of 901 too: loading started there as well.
    db_.exec(
        "insert into nimbo_ven.item_pedido_lote (sequencial_item_pedido, lote, quantidade) "
        "values (1, 'L-02', 1)");
    for (long long romaneio : {903LL, 901LL}) {
        for (auto* muda : {&ligaCrossDocking, &desligaCrossDocking}) {
            const std::string antes = carga(romaneio);
            try {
                muda(db_, romaneio, platform::db::kDefaultLockTimeout);
                ADD_FAILURE() << "load " << romaneio << " changed";
            } catch (const CarregamentoJaIniciado& e) {
                EXPECT_STREQ(e.what(),
                             "Não é possível selecionar um Romaneio com o carregamento já "
                             "iniciado!");
            }
            EXPECT_FALSE(db_.inTransaction());
            EXPECT_EQ(carga(romaneio), antes);
        }
    }
    EXPECT_THROW(ligaCrossDocking(db_, 9999), std::invalid_argument);
    EXPECT_FALSE(db_.inTransaction());
}

TEST_F(Cargas, aSecondPlannerWaitsForTheFirstAndWorksOnWhatItLeft) {
    using Muda = void (*)(platform::db::Connection&, std::int64_t, const char*);
    const struct {
        const char* nome;
        bool soNosVinculos;  // positions 2, 5, 9 on the links only, no delivery
        Muda primeiro, segundo;
        const char* antes;
        const char* depois;
    } casos[] = {
        // 2,5,9 -> 3,2,1 by the first, then -> 1,2,3 by the second.
        {"off, off", false, &desligaCrossDocking, &desligaCrossDocking, "0|3001:2,3002:5,3003:9",
         "0|3001:1,3002:2,3003:3"},
        // The links' 2,5,9 onto the orders by the first, then -> 3,2,1.
        {"on, off, on the links only", true, &ligaCrossDocking, &desligaCrossDocking,
         "0|3001:-,3002:-,3003:-", "0|3001:3,3002:2,3003:1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db_.exec(
            c.soNosVinculos
                ? "update nimbo_ven.pedido set ordem_carregamento = null, ordem_entrega = null "
                  "where sequencial_romaneio = 901"
                : "update nimbo_ven.pedido p set ordem_carregamento = x.o "
                  "from (values (3001, 2), (3002, 5), (3003, 9)) as x(p, o) "
                  "where p.sequencial_pedido = x.p");
        db_.exec("update nimbo_ven.romaneio set cross_docking = 0 where sequencial_romaneio = 901");

        // The first planner changes the load inside a transaction it keeps
        // open.
        platform::db::Connection primeiro;
        abre(primeiro);
        primeiro.begin();
        c.primeiro(primeiro, 901, platform::db::kDefaultLockTimeout);

        // The second one changes it on its own connection: it must wait for
        // the load's row and then see the first one's order, not the one it
        // found when it started.
        std::thread segundo([this, &c] {
            platform::db::Connection outro;
            abre(outro);
            c.segundo(outro, 901, platform::db::kDefaultLockTimeout);
        });
        long long esperando = 0;
        for (int i = 0; i < 600 && esperando < 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            esperando = numero(
                "select count(*) from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                "where not l.granted and a.datname = current_database()");
        }
        EXPECT_EQ(esperando, 1);
        // Nothing of either is visible yet.
        EXPECT_EQ(carga(901), c.antes);
        primeiro.commit();
        segundo.join();
        EXPECT_EQ(carga(901), c.depois);
    }
}

// Another planner keeps the load's row longer than the change waits: "on"
// and "off" each give up with the message naming the load and change
// nothing; once the row is free the change goes through.
TEST_F(Cargas, aLoadKeptElsewhereLongerThanTheWait_isRefusedNamingItAndLeftAsItWas) {
    db_.exec(
        "update nimbo_ven.pedido p set ordem_carregamento = x.o "
        "from (values (3001, 2), (3002, 5), (3003, 9)) as x(p, o) where p.sequencial_pedido = x.p");
    db_.exec("update nimbo_ven.romaneio set cross_docking = 0 where sequencial_romaneio = 901");
    const std::string antes = carga(901);
    const std::string estado =
        "select cross_docking from nimbo_ven.romaneio where sequencial_romaneio = 901";
    {
        platform::db::Connection outro;
        abre(outro);
        outro.begin();
        outro.exec("select 1 from nimbo_ven.romaneio where sequencial_romaneio = 901 for update");
        for (const bool liga : {true, false}) {
            SCOPED_TRACE(liga ? "on" : "off");
            try {
                if (liga) {
                    ligaCrossDocking(db_, 901, "200ms");
                } else {
                    desligaCrossDocking(db_, 901, "200ms");
                }
                ADD_FAILURE() << "the change did not wait for the other planner";
            } catch (const RomaneioEmUsoCrossDocking& e) {
                EXPECT_EQ(std::string(e.what()),
                          "O romaneio 901 está em uso por outro planejador (outra sessão); nada "
                          "foi alterado. Tente novamente quando ele terminar.");
            }
            EXPECT_FALSE(db_.inTransaction());
            EXPECT_EQ(carga(901), antes);
            EXPECT_EQ(valor(estado), "0");
        }
        outro.rollback();
    }
    ligaCrossDocking(db_, 901, "200ms");
    EXPECT_EQ(valor(estado), "1");
}

}  // namespace
}  // namespace dettest
