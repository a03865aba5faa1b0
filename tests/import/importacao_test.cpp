// The imports of PathFind and Roadnet return files: the loads, link rows,
// order updates, toll expense and coordinates they write, the checks that
// refuse orders, and the all-or-nothing outcome.

#include <string>
#include <vector>

#include "fixture.h"

namespace imptest {
namespace {

using integracao::LayoutRetorno;

// Both texts are compared in full with the messages of the import, so they must match character
// for character.
const char* const kSucesso = "Arquivo importado com sucesso!";
const char* const kRecusado =
    "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor "
    "verique.";

TEST_F(ImportTest, pathFindBuildsOneLoadPerRouteWithTollPolylineAndCoordinates) {
    // Order 1001 has loading position 2 and order 1002 position 1, so the reversed delivery order
    // must give 1001 the 1 and 1002 the 2. The polyline holds a backslash and a quote, which have
    // to reach the column unchanged. The second route has neither polyline nor toll, as the
    // counterpart.
    const std::string conteudo = crlf({
        cabecalho("ABC-1234", 2, "123.5", "45.70"),
        poly("abc\\\"def"),
        pedido("ABC-1234", 2, 4711, 1001, "-23.55", "-46.63"),
        pedido("ABC-1234", 1, 4712, 1002, "-21.17", "-47.81"),
        cabecalho("XYZ-9876", 1, "10", "0"),
        pedido("XYZ-9876", 1, 4711, 1003),
    });
    const std::string caminho = grava("retorno.txt", conteudo);
    const auto r = importa(LayoutRetorno::PathFind, caminho);

    ASSERT_TRUE(r.importado()) << ::testing::PrintToString(mensagens(r));
    EXPECT_EQ(mensagens(r), std::vector<std::string>{kSucesso});
    EXPECT_TRUE(r.inconsistencias.empty());
    // Both loads must exist before their numbers are used to build the queries below.
    ASSERT_EQ(r.romaneios.size(), 2u);
    const long long id = static_cast<long long>(r.idRetorno);
    // Load numbers are given out by the import, so the queries use the returned ones and no fixed
    // values.
    const std::string ids = std::to_string(r.romaneios[0]) + "," + std::to_string(r.romaneios[1]);

    // The time is the pinned clock of the session, and the length must equal the number of bytes
    // in the file as written, line ends included.
    EXPECT_EQ(valor("select concat_ws('|', codigo_empresa, data_importacao, nome_arquivo, "
                    "situacao, length(arquivo)) from nimbo_ven.retorno_roteirizador"),
              "1|2026-03-31 10:00:00|retorno.txt|F|" + std::to_string(conteudo.size()));
    // Equal length alone would not show altered bytes, so the stored file is also read back and
    // compared in full.
    platform::db::Query arquivo(db_);
    arquivo.setSql("select arquivo from nimbo_ven.retorno_roteirizador");
    arquivo.open();
    const platform::Value celula = arquivo.value(0, 0);
    const platform::Bytes& guardado = celula.bytes();
    EXPECT_EQ(std::string(guardado.begin(), guardado.end()), conteudo);

    // concat_ws leaves out nulls, so coalesce keeps a missing vehicle or polyline visible in its
    // place. The freight "2" passed by importa appears as codigo_modalidade_frete, and 123.5 comes
    // back as 123.500 from a column with three decimals.
    EXPECT_EQ(valor("select string_agg(concat_ws('|', codigo_empresa, tipo_transporte, frete, "
                    "codigo_modalidade_frete, km_final, coalesce(codigo_veiculo, -1), "
                    "valor_pedagio, coalesce(polyline_roteirizador, '-'), liberado, "
                    "local_expedicao, exportacao, usuario_visto, data, data_saida, "
                    "id_retorno_roteirizador = " +
                    std::to_string(id) +
                    "), ';' order by sequencial_romaneio) from nimbo_ven.romaneio "
                    "where sequencial_romaneio in (" +
                    ids + ")"),
              "1|PR|E|2|123.500|7|45.70|abc\\\"def|1|L|0|postgres|2026-03-31 10:00:00|"
              "2026-03-31 10:00:00|t;"
              "1|PR|E|2|10.000|8|0.00|-|1|L|0|postgres|2026-03-31 10:00:00|2026-03-31 "
              "10:00:00|t");
    // The link rows keep the plate and the loading position as the file gives them, in file order:
    // 2, 1, then 1 for the second route.
    EXPECT_EQ(valor("select string_agg(concat_ws('|', sequencial_pedido, placa, "
                    "ordem_carregamento, id_retorno_roteirizador = " +
                    std::to_string(id) +
                    "), ';' order by id_retorno_roteirizador_pedido) "
                    "from nimbo_ven.retorno_roteirizador_pedido"),
              "1001|ABC-1234|2|t;1002|ABC-1234|1|t;1003|XYZ-9876|1|t");
    // Loads of the file, the user and the time; the delivery order numbered
    // in reverse loading order; loading positions of the order untouched.
    EXPECT_EQ(valor("select string_agg(concat_ws('|', sequencial_pedido, sequencial_romaneio, "
                    "usuario_inclusao_romaneio, data_inclusao_romaneio, "
                    "coalesce(ordem_carregamento, -1), ordem_entrega), ';' "
                    "order by sequencial_pedido) from nimbo_ven.pedido "
                    "where sequencial_pedido between 1001 and 1003"),
              "1001|" + std::to_string(r.romaneios[0]) +
                  "|postgres|2026-03-31 10:00:00|-1|1;1002|" + std::to_string(r.romaneios[0]) +
                  "|postgres|2026-03-31 10:00:00|-1|2;1003|" + std::to_string(r.romaneios[1]) +
                  "|postgres|2026-03-31 10:00:00|-1|1");
    // Toll only on the first route: its trip expense and toll item.
    EXPECT_EQ(valor("select concat_ws('|', sequencial_romaneio, codigo_equipamento, "
                    "codigo_proprietario, data_viagem, data_final_viagem, quantidade_entrega, "
                    "km_inicial, km_final, id_categoria_viagem) from nimbo_fro.lancamento_despesa"),
              std::to_string(r.romaneios[0]) +
                  "|7|3|2026-03-31 00:00:00|2026-03-31 00:00:00|2|0.000|123.500|1");
    // The count of 1 shows that the second route, with toll 0, got no item. The value 45.70 comes
    // from the first header, and the expense type 1 is the default that importa passes.
    EXPECT_EQ(valor("select concat_ws('|', count(*), min(sequencial_tipo_despesa), "
                    "min(data_ocorrencia), min(valor_despesa), min(id_grupo_despesa), "
                    "min(origem), min(codigo_fornecedor), min(situacao_aprovacao), "
                    "min(usuario_criacao)) from nimbo_fro.item_lancamento_despesa"),
              "1|1|2026-03-31 00:00:00|45.70|4|A|77|A|postgres");
    // Coordinates: the delivery place of 1002, the customer of 1001 and 1003
    // (the last line of the customer wins).
    EXPECT_EQ(valor("select latitude || ' ' || longitude from nimbo_fin.local_entrega"),
              "-21.17 -47.81");
    // Customer 4711 ends with the coordinates of order 1003, which came after those of 1001. The
    // pair -22.0 -47.0 occurs nowhere in the file, so the import did not take it from there.
    EXPECT_EQ(valor("select string_agg(latitude || ' ' || longitude, ';' order by codigo_cliente) "
                    "from nimbo_fin.cliente"),
              "-23.5 -46.6;-22.0 -47.0");
    // Key 2 keeps the loads of the import.
    EXPECT_EQ(valor("select string_agg(numero::text, ',' order by numero) from nimbo.clausula_in "
                    "where chave = 2"),
              ids);
}

// Every check in its order, each refusing the order with its message; the
// whole file is refused and nothing of it stays.
TEST_F(ImportTest, anyInconsistencyRefusesTheWholeFileAndListsEveryProblem) {
    // Taken before the import, so that the last check can show that loads, links, toll and order
    // updates have all been undone.
    const std::string antes = estado();
    // Orders 1001 and 1003 on the first route and 1004 on the second pass their checks and are not
    // listed, yet they are refused together with the rest. The five bad orders of the first route
    // give rows 0 to 4, and the second route starts at row 5 with its unknown vehicle.
    const auto r = importa(LayoutRetorno::PathFind,
                           grava("ruim.txt", crlf({
                                                 cabecalho("ABC-1234", 8, "50", "12.5"),
                                                 pedido("ABC-1234", 1, 4711, 1001),
                                                 pedido("ABC-1234", 2, 4711, 2001),
                                                 pedido("ABC-1234", 3, 4711, 99999),
                                                 pedido("ABC-1234", 4, 4711, 1013),
                                                 pedido("ABC-1234", 5, 4711, 1011),
                                                 pedido("ABC-1234", 6, 4711, 1012),
                                                 pedido("ABC-1234", 7, 4711, 1003),
                                                 cabecalho("NAO-0000", 2, "20", "0"),
                                                 pedido("NAO-0000", 1, 4711, 1001),
                                                 pedido("NAO-0000", 2, 4711, 1004),
                                                 cabecalho("INA0001", 0, "1", ""),
                                             })));
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::ComInconsistencias);
    EXPECT_EQ(mensagens(r), std::vector<std::string>{kRecusado});
    // Eight rows are needed before the indexes 5 and 6 below may be used.
    ASSERT_EQ(r.inconsistencias.size(), 8u);
    // The numbers of both loads are read from the result because the import hands them out while
    // it runs. The message for the repeated order 1001 must name the first load, although that
    // load no longer exists afterwards.
    const std::int64_t primeira = r.inconsistencias[0].romaneio;
    const std::int64_t segunda = r.inconsistencias[5].romaneio;
    // An order that does not exist, 99999, gets the same message as one of another company, 2001.
    // The checks go on after a failure, so one run shows the user every problem listed here.
    EXPECT_EQ(lista(r), (std::vector<std::string>{
                            "2001;ABC-1234;O pedido não é da empresa selecionada.",
                            "99999;ABC-1234;O pedido não é da empresa selecionada.",
                            "1013;ABC-1234;O pedido já está vinculado ao romaneio 900.",
                            "1011;ABC-1234;O pedido está cancelado ou reprovado.",
                            "1012;ABC-1234;O pedido está cancelado ou reprovado.",
                            "0;NAO-0000;Veículo não cadastrado.",
                            // already on the first route's load (this file)
                            "1001;NAO-0000;O pedido já está vinculado ao romaneio " +
                                std::to_string(primeira) + ".",
                            "0;INA0001;Veículo não cadastrado.",
                        }));
    EXPECT_NE(primeira, segunda);
    // The row about order 1001 belongs to the load being read, the second, while its text names
    // the first.
    EXPECT_EQ(r.inconsistencias[6].romaneio, segunda);
    for (size_t i = 1; i < r.inconsistencias.size(); ++i) {
        // Row ids grow strictly, so sorting by id gives the order in which the problems were
        // found.
        EXPECT_GT(r.inconsistencias[i].id, r.inconsistencias[i - 1].id);
    }
    EXPECT_TRUE(r.romaneios.empty());
    EXPECT_EQ(estado(), antes);
}

TEST_F(ImportTest, routeWithoutOrdersAndUnknownVehicleIsImportedWithoutVehicle) {
    // Toll 0 matters here: with a toll the same unknown vehicle leads to a refusal, as
    // tollOnUnknownVehicleIsRecordedTwiceAndRefused shows.
    const auto r = importa(LayoutRetorno::PathFind,
                           grava("vazio.txt", crlf({cabecalho("NAO-0000", 0, "5", "0")})));
    ASSERT_TRUE(r.importado());
    // The vehicle row is listed in memory but does not count.
    EXPECT_EQ(lista(r), std::vector<std::string>{"0;NAO-0000;Veículo não cadastrado."});
    // valor returns an empty text both for null and for no row, so the word "nulo" proves that the
    // load exists and has no vehicle. Load 900 is not from this import and is left out.
    EXPECT_EQ(valor("select coalesce(codigo_veiculo::text, 'nulo') from nimbo_ven.romaneio "
                    "where sequencial_romaneio <> 900"),
              "nulo");
    // The row in memory has no counterpart in the table.
    EXPECT_EQ(numero("select count(*) from nimbo_ven.retorno_roteirizador_inconsis"), 0);
}

// The toll posting: missing configuration and failing writes become
// inconsistencies of the load (and refuse the file); a control that exists
// is updated and its toll item replaced, never duplicated.
TEST_F(ImportTest, tollExpenseBranches) {
    // The header announces 3 deliveries but only one order follows. The quantity of 3 checked
    // further down can therefore only come from the header.
    const std::string arquivo =
        grava("pedagio.txt",
              crlf({cabecalho("ABC-1234", 3, "80", "9.90"), pedido("ABC-1234", 1, 4711, 1001)}));
    struct Caso {
        const char* nome;
        // SQL run before the import, inside the transaction of the case; an empty text means there
        // is nothing to prepare.
        const char* preparo;
        // Goes to the import as the toll expense type. Type 1 gives an approved item (A), type 2 a
        // pending one (P), and 0 gives no item at all.
        double tipo;
        std::vector<std::string> lista;  // empty: imported
        // An empty text with an empty list means that the file is imported but no toll item is
        // written.
        const char* item;                // situacao|valor of the item when imported
    };
    // The first two cases take away something the toll needs and expect a refusal that says so.
    // The last one has a trigger create the control and an item worth 1 with origin M as soon as
    // the load is inserted, so the import finds both already there.
    const Caso casos[] = {
        {"sem categoria",
         "update nimbo_ven.parametros set id_categoria_viagem = null",
         1,
         {"0;ABC-1234;Não foi configurado a Categoria de Viagem no Parametros de Vendas."},
         ""},
        {"sem fornecedor",
         "delete from nimbo_mat.fornecedor",
         1,
         {"0;ABC-1234;Não Existe nenhuma Fornecedor vinculados a Empresa."},
         ""},
        {"aprovação", "", 2, {}, "P|9.90"},
        {"tipo sem pedágio", "", 0, {}, ""},
        // A control created with the load (as some databases do by trigger),
        // with a toll item of the type already in it.
        {"controle existente",
         "create function public.cria_controle() returns trigger language plpgsql as $$ "
         "begin insert into nimbo_fro.lancamento_despesa (sequencial_controle, "
         "sequencial_romaneio, km_final, quantidade_entrega) values (500 + "
         "new.sequencial_romaneio, "
         "new.sequencial_romaneio, 1, 1); insert into nimbo_fro.item_lancamento_despesa "
         "(sequencial_item_lancamento, sequencial_controle, sequencial_tipo_despesa, "
         "valor_despesa, origem) values (600, 500 + new.sequencial_romaneio, 1, 1, 'M'); "
         "return null; end $$; "
         "create trigger cria_controle after insert on nimbo_ven.romaneio for each row "
         "execute function public.cria_controle()",
         1,
         {},
         "A|9.90"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The import runs inside this transaction and leaves it open, so the rollback at the end
        // undoes the preparation as well, even the function and trigger. Each case therefore
        // starts from the same data and may use order 1001 again.
        db_.exec("begin");
        if (*c.preparo) {
            db_.exec(c.preparo);
        }
        // Taken after the preparation, so the comparison measures the import alone.
        const std::string antes = estado();
        const auto r = importa(LayoutRetorno::PathFind, arquivo, 1, c.tipo);
        if (!c.lista.empty()) {
            EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::ComInconsistencias);
            EXPECT_EQ(lista(r), c.lista);
            EXPECT_EQ(estado(), antes);
        } else {
            EXPECT_TRUE(r.importado()) << ::testing::PrintToString(mensagens(r));
            // The origin A is added to each expected item. In the trigger case "A|9.90|A" also
            // means that the item with value 1 and origin M is gone, since a second row would
            // appear after a semicolon.
            EXPECT_EQ(valor("select string_agg(concat_ws('|', situacao_aprovacao, valor_despesa, "
                            "origem), ';') from nimbo_fro.item_lancamento_despesa"),
                      *c.item ? std::string(c.item) + "|A" : std::string());
            if (std::string(c.nome) == "controle existente") {
                // The join gives one row: vehicle 7, 80.000 km and 3 deliveries have replaced the
                // values 1 and 1 set by the trigger, and the item still has number 600, so no
                // second item was added.
                EXPECT_EQ(valor("select concat_ws('|', count(*), min(codigo_equipamento), "
                                "min(km_final), min(quantidade_entrega), min(sequencial_item_"
                                "lancamento)) from nimbo_fro.lancamento_despesa l join "
                                "nimbo_fro.item_lancamento_despesa i using (sequencial_controle)"),
                          "1|7|80.000|3|600");
            }
        }
        db_.exec("rollback");
    }
}

// An unregistered vehicle on a route with a toll: recorded twice, and the
// expense that cannot name a vehicle is refused with the database's reason.
TEST_F(ImportTest, tollOnUnknownVehicleIsRecordedTwiceAndRefused) {
    const std::string antes = estado();
    // The toll of 3.5 is what separates this from a route that is imported without a vehicle: the
    // expense has to be posted, and it fails.
    const auto r = importa(LayoutRetorno::PathFind,
                           grava("p.txt", crlf({cabecalho("NAO-0000", 1, "8", "3.5")})));
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::ComInconsistencias);
    const auto l = lista(r);
    // Only a minimum is required, because the test fixes the first three rows and leaves open
    // whether more follow. The third holds the database's own wording, so it is checked just for
    // the table name.
    ASSERT_GE(l.size(), 3u) << ::testing::PrintToString(l);
    EXPECT_EQ(l[0], "0;NAO-0000;Veículo não cadastrado.");
    EXPECT_EQ(l[1], "0;NAO-0000;Veículo não cadastrado.");
    EXPECT_NE(l[2].find("lancamento_despesa"), std::string::npos) << l[2];
    EXPECT_EQ(estado(), antes);
}

TEST_F(ImportTest, monitoringLayoutWritesRouteFieldsAndRequiresOneRouteId) {
    {
        // Two loads may have different codes, R1 and R2, as long as both name the same route id.
        // This import is not rolled back, so orders 1001 and 1005 stay linked and the second file
        // has to use others.
        const auto r = importa(
            LayoutRetorno::PathFindMonitoramento,
            grava("m.txt",
                  crlf({cabecalho("ABC-1234", 2, "10", "0"),
                        pedidoMonitorado("R1", "ROTA-77", "ABC-1234", 1, 4711, 1001, "P1"),
                        cabecalho("XYZ 9876", 1, "10", "0"),
                        pedidoMonitorado("R2", "ROTA-77", "XYZ 9876", 1, 4711, 1005, "P2")})));
        ASSERT_TRUE(r.importado()) << ::testing::PrintToString(mensagens(r));
        EXPECT_EQ(valor("select string_agg(concat_ws('|', sequencial_pedido, "
                        "rota_monitoramento_id, rota_monitoramento_codigo, "
                        "rota_monitoramento_poi), ';' order by sequencial_pedido) "
                        "from nimbo_ven.pedido where rota_monitoramento_id is not null"),
                  "1001|ROTA-77|R1|P1;1005|ROTA-77|R2|P2");
    }
    // Taken after the first import, whose rows are meant to stay.
    const std::string antes = estado();
    // A second route id: refused as a whole, with its own message and -1.
    const auto r = importa(
        LayoutRetorno::PathFindMonitoramento,
        grava("m2.txt", crlf({cabecalho("ABC-1234", 2, "10", "0"),
                              pedidoMonitorado("R1", "ROTA-1", "ABC-1234", 1, 4711, 1003, "P1"),
                              pedidoMonitorado("R1", "ROTA-2", "ABC-1234", 2, 4711, 1004, "P2")})));
    // Here the differing id stands on the last order line, and the import ends with Falhou and its
    // own message. In refusedFileAlwaysListsWhy it stands in the middle, and the result is
    // ComInconsistencias with a listed row.
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::Falhou);
    EXPECT_EQ(mensagens(r),
              std::vector<std::string>{"Atenção, todos os pedidos devem ter o mesmo idRoute."});
    EXPECT_EQ(estado(), antes);
}

// Each order carries the route id remembered when it was accepted: orders
// before the first line that names one keep a blank id.
TEST_F(ImportTest, monitoringLayoutWritesEachOrderTheRouteIdRememberedForIt) {
    // The blank id of the first line does not conflict with ROTA-9 further on, so the file is
    // accepted. Order 1001 ends with a null id but still gets its code R1 and point P1.
    const auto r = importa(
        LayoutRetorno::PathFindMonitoramento,
        grava("m.txt", crlf({cabecalho("ABC-1234", 3, "10", "0"),
                             pedidoMonitorado("R1", "", "ABC-1234", 1, 4711, 1001, "P1"),
                             pedidoMonitorado("R2", "ROTA-9", "ABC-1234", 2, 4711, 1005, "P2"),
                             pedidoMonitorado("R3", "ROTA-9", "ABC-1234", 3, 4711, 1006, "P3")})));
    ASSERT_TRUE(r.importado()) << ::testing::PrintToString(mensagens(r));
    EXPECT_EQ(valor("select string_agg(concat_ws('|', sequencial_pedido, "
                    "coalesce(rota_monitoramento_id, 'nulo'), rota_monitoramento_codigo, "
                    "rota_monitoramento_poi), ';' order by sequencial_pedido) "
                    "from nimbo_ven.pedido where sequencial_romaneio is not null "
                    "and sequencial_romaneio <> 900"),
              "1001|nulo|R1|P1;1005|ROTA-9|R2|P2;1006|ROTA-9|R3|P3");
}

// A refused file always lists at least one line saying which order or load
// and why, whatever refused it.
TEST_F(ImportTest, refusedFileAlwaysListsWhy) {
    // Covers both layouts and different reasons for a refusal; the expectations that hold for all
    // of them are in the loop.
    struct Caso {
        const char* nome;
        LayoutRetorno layout;
        // Company 1 goes with the PathFind cases and company 2 with the Roadnet ones, so that no
        // order is refused merely for belonging to another company.
        long long empresa;
        std::string conteudo;
        std::vector<std::string> lista;
    };
    const Caso casos[] = {
        {"idRoute diferente no meio do arquivo",
         LayoutRetorno::PathFindMonitoramento,
         1,
         crlf({cabecalho("ABC-1234", 3, "10", "0"),
               pedidoMonitorado("R1", "ROTA-1", "ABC-1234", 1, 4711, 1001, "P1"),
               pedidoMonitorado("R1", "ROTA-2", "ABC-1234", 2, 4711, 1005, "P2"),
               pedidoMonitorado("R1", "ROTA-1", "ABC-1234", 3, 4711, 1006, "P3")}),
         {"1005;ABC-1234;Linha 3: o idRoute 'ROTA-2' é diferente do idRoute 'ROTA-1' do arquivo; "
          "todos os pedidos devem ter o mesmo idRoute."}},
        {"rota 0 no início do arquivo Roadnet",
         LayoutRetorno::Roadnet,
         2,
         "ABC1234;1;1;2026-03-31;2001;0\r\n"
         "ABC1234;1;2;2026-03-31;2002;0\r\n"
         "XYZ-9876;2;1;2026-03-31;2003;1\r\n",
         {"2001;ABC1234;Linha 1: o pedido não pertence a nenhuma rota; a rota 0 no início do "
          "arquivo não abre carga.",
          "2002;ABC1234;Linha 2: o pedido não pertence a nenhuma rota; a rota 0 no início do "
          "arquivo não abre carga."}},
        {"veículo não cadastrado PathFind",
         LayoutRetorno::PathFind,
         1,
         crlf({cabecalho("NAO-0000", 1, "10", "0"), pedido("NAO-0000", 1, 4711, 1001)}),
         {"0;NAO-0000;Veículo não cadastrado."}},
        {"veículo não cadastrado Roadnet",
         LayoutRetorno::Roadnet,
         2,
         "NAO0000;1;1;2026-03-31;2001;1\r\n",
         {"0;NAO0000;Veículo não cadastrado."}},
    };
    // One snapshot serves all the cases, because none of them may change anything.
    const std::string antes = estado();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = importa(c.layout, grava("recusado.txt", c.conteudo), c.empresa, 1, "");
        EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::ComInconsistencias);
        // The general message is the only one shown; the details are found in the list alone.
        EXPECT_EQ(mensagens(r), std::vector<std::string>{kRecusado});
        EXPECT_EQ(lista(r), c.lista);
        EXPECT_EQ(estado(), antes);
    }
}

TEST_F(ImportTest, roadnetStartsALoadWheneverTheRouteNumberChanges) {
    // The fields are plate, kilometres, loading position, date, order and route. The lines vary
    // what a reader should tolerate: comma or point as decimal sign, a plate with a blank or
    // hyphen, a month without its leading zero, and extra fields at the end.
    const std::string conteudo =
        "ABC1234;12,5;2;2026-03-31;2001;7\r\n"
        "ABC 1234;12.5;1;2026-03-31;2002;7\r\n"
        "XYZ-9876;30.25;1;2026-3-31;2003;8;extra;campos\r\n";
    const auto r = importa(LayoutRetorno::Roadnet, grava("roadnet.txt", conteudo), 2, 1, "");
    ASSERT_TRUE(r.importado()) << ::testing::PrintToString(mensagens(r));
    // Three lines but two loads: route 7 covers the first two although their plates are spelled
    // differently, and the change to 8 opens the second.
    ASSERT_EQ(r.romaneios.size(), 2u);
    // Kilometres written as 12,5 and 12.5 both mean 12.500. The empty freight passed to importa
    // gives the modality 0.
    EXPECT_EQ(valor("select string_agg(concat_ws('|', codigo_veiculo, km_final, valor_pedagio, "
                    "codigo_modalidade_frete), ';' order by sequencial_romaneio) "
                    "from nimbo_ven.romaneio where sequencial_romaneio <> 900"),
              "7|12.500|0.00|0;8|30.250|0.00|0");
    // The link rows keep each plate as spelled on its own line, so "ABC1234" and "ABC 1234" both
    // appear under the same load.
    EXPECT_EQ(valor("select string_agg(concat_ws('|', sequencial_pedido, placa, "
                    "ordem_carregamento), ';' order by id_retorno_roteirizador_pedido) "
                    "from nimbo_ven.retorno_roteirizador_pedido"),
              "2001|ABC1234|2;2002|ABC 1234|1;2003|XYZ-9876|1");
    // Unlike PathFind, the loading position is also written to the order, and the delivery order
    // equals it: order 2001 gets 2 and 2.
    EXPECT_EQ(valor("select string_agg(concat_ws('|', sequencial_pedido, ordem_carregamento, "
                    "ordem_entrega), ';' order by sequencial_pedido) from nimbo_ven.pedido "
                    "where codigo_empresa = 2"),
              "2001|2|2;2002|1|1;2003|1|1");
    // No toll expense and no coordinates for Roadnet.
    EXPECT_EQ(numero("select count(*) from nimbo_fro.lancamento_despesa"), 0);
    EXPECT_EQ(valor("select latitude from nimbo_fin.cliente where codigo_cliente = 4711"), "-23.0");
}

TEST_F(ImportTest, roadnetRouteNumberSeenAgainLaterStartsAnotherLoad) {
    // The routes run 1, 2, 1. Only the change from one line to the next counts, so the last line
    // opens a third load and does not return to the first.
    const auto r = importa(LayoutRetorno::Roadnet,
                           grava("r.txt",
                                 "ABC1234;1;1;2026-03-31;2001;1\r\n"
                                 "XYZ9876;2;1;2026-03-31;2002;2\r\n"
                                 "ABC1234;3;1;2026-03-31;2003;1\r\n"),
                           2, 1, "");
    ASSERT_TRUE(r.importado());
    EXPECT_EQ(r.romaneios.size(), 3u);
    // Checks in the orders themselves that the three are spread over three loads, not just that
    // three numbers were returned.
    EXPECT_EQ(numero("select count(distinct sequencial_romaneio) from nimbo_ven.pedido "
                     "where codigo_empresa = 2"),
              3);
}

// Files that cannot be imported: each says why, nothing is written.
TEST_F(ImportTest, hostileFilesAreRefusedWithAClearMessageAndWriteNothing) {
    // Three bytes, put in front of 87 bytes of a header so that the line still has 90. The case
    // then fails because the line does not begin with HEADER, not because of its length.
    const std::string bom = "\xEF\xBB\xBF";
    using enum integracao::ResultadoImportacao::Fim;
    struct Caso {
        const char* nome;
        LayoutRetorno layout;
        std::string conteudo;
        // Most cases end with Falhou. The plate in UTF-8 is readable in the code page but belongs
        // to no vehicle, so it ends with ComInconsistencias.
        integracao::ResultadoImportacao::Fim fim;
        std::string mensagem;  // contained in the last message (or the error)
    };
    // One line of 50 MiB without a line end, to show that the reader copes with the size and that
    // the message does not repeat the whole value.
    const std::string linhaLonga(50u * 1024u * 1024u, '7');
    std::string binario;
    for (int i = 0; i < 4096; ++i) {
        // Since 131 is odd, the sequence 7, 138, 13 and so on passes through all 256 byte values
        // before it repeats, 16 times in 4096 bytes. NUL, line ends and semicolons are thus
        // included.
        binario += static_cast<char>((i * 131 + 7) % 256);
    }
    const std::string cabecalhoOk = cabecalho("ABC-1234", 1, "10", "0");
    // Some cases depend on exact columns. A valid header has 90 characters, so 89 and 91 are both
    // refused. Replacing columns 55 to 57 of an order line leaves the first digit of 1001 in place
    // and gives "11A1". For the kilometres, "1.234,5" becomes "1.234.5" when the comma is read as
    // a point, and that is no number.
    const Caso casos[] = {
        {"vazio pathfind", LayoutRetorno::PathFind, "", Falhou, "Operação abortada"},
        {"vazio roadnet", LayoutRetorno::Roadnet, "", Falhou, "nenhuma linha de rota"},
        {"só brancos roadnet", LayoutRetorno::Roadnet, "\r\n  \r\n", Falhou,
         "nenhuma linha de rota"},
        {"binário pathfind", LayoutRetorno::PathFind, binario, Falhou, "Operação abortada"},
        {"binário roadnet", LayoutRetorno::Roadnet, binario, Falhou, "não é um número válido"},
        {"linha de 50 MB pathfind", LayoutRetorno::PathFind, linhaLonga, Falhou,
         "Operação abortada"},
        {"linha de 50 MB roadnet", LayoutRetorno::Roadnet, linhaLonga, Falhou,
         "'7777777777777777777777777777777777777777...' não é um número válido"},
        {"cabeçalho de 89", LayoutRetorno::PathFind, cabecalhoOk.substr(0, 89) + "\r\n", Falhou,
         "Operação abortada"},
        {"cabeçalho de 91", LayoutRetorno::PathFind, cabecalhoOk + " \r\n", Falhou,
         "Operação abortada"},
        {"cabeçalho em UTF-8 com BOM", LayoutRetorno::PathFind,
         bom + cabecalhoOk.substr(0, 87) + "\r\n", Falhou, "Operação abortada"},
        {"letras no pedido", LayoutRetorno::PathFind,
         crlf({cabecalhoOk, pedido("ABC-1234", 1, 4711, 1001).replace(55, 3, "1A1")}), Falhou,
         "Linha 2, campo pedido: '11A1' não é um número válido."},
        {"cabeçalho curto", LayoutRetorno::PathFind,
         crlf({cabecalhoOk, pedido("ABC-1234", 1, 4711, 1001), "HEADER ABC-1234"}), Falhou,
         "Linha 3, campo entregas: '' não é um número válido."},
        {"data impossível", LayoutRetorno::Roadnet, "ABC1234;1;1;2024-02-30;2001;1\r\n", Falhou,
         "Linha 1: '2024-02-30' não é uma data válida."},
        {"data sem dia", LayoutRetorno::Roadnet, "ABC1234;1;1;2024-02;2001;1\r\n", Falhou,
         "não é uma data no formato AAAA-MM-DD"},
        {"km com milhar", LayoutRetorno::Roadnet, "ABC1234;1.234,5;1;2024-02-03;2001;1\r\n", Falhou,
         "campo km: '1.234.5' não é um número válido."},
        {"linha sem ponto e vírgula", LayoutRetorno::Roadnet, "ABC1234 12 1\r\n", Falhou,
         "campo km: 'ABC1234 12 1' não é um número válido."},
        {"byte indefinido na página de código", LayoutRetorno::Roadnet,
         "AB\x81;1;1;2024-02-03;2001;1\r\n", Falhou, "página de código WINDOWS-1252"},
        // UTF-8 text read in the code page: the plate is not found.
        {"placa em UTF-8", LayoutRetorno::Roadnet, "ÉBC1234;1;1;2024-02-03;2001;1\r\n",
         ComInconsistencias, kRecusado},
    };
    const std::string antes = estado();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = importa(c.layout, grava("hostil.txt", c.conteudo), 2, 1, "");
        EXPECT_EQ(r.fim, c.fim);
        ASSERT_FALSE(r.mensagens.empty());
        // Only the last message is searched, because a more specific one may come before the
        // general error.
        EXPECT_NE(r.mensagens.back().text.toStdString().find(c.mensagem), std::string::npos)
            << r.mensagens.back().text.toStdString();
        // Keeps the message fit for a dialog: the value of 50 million digits has to be shortened
        // before it is quoted.
        EXPECT_LT(r.mensagens.back().text.size(), 400);
        EXPECT_EQ(estado(), antes);
    }
}

// A NUL byte cannot be held by a text of the database: the reader refuses it
// naming the line and the field, before anything is written.
TEST_F(ImportTest, nulBytesAreRefusedByTheReaderNamingLineAndField) {
    // The text with its byte at `posicao` (0-based) turned into a NUL, so
    // that fixed positions stay where they were.
    const auto comNulo = [](std::string texto, size_t posicao) {
        // Works on its own copy, and at() throws if the position lies outside the text, so a wrong
        // offset in a case cannot go unnoticed.
        texto.at(posicao) = '\0';
        return texto;
    };
    // The plate takes columns 7 to 14 in both lines, so positions 10 and 9 fall inside it. In the
    // order line position 44 is one of the blanks before 1001, which shows that padding is checked
    // before it is trimmed away.
    const std::string cab = cabecalho("ABC-1234", 1, "10", "0");
    const std::string ped = pedido("ABC-1234", 1, 4711, 1001);
    struct Caso {
        const char* nome;
        LayoutRetorno layout;
        long long empresa;
        std::string conteudo;
        // The line number and field expected at the start of the reason; the rest of the message
        // is the same for each case.
        const char* linhaCampo;
    };
    // In the Roadnet lines a blank is added after the order number or the date, and the NUL
    // replaces that blank: position 27 follows "2002" and position 22 follows "2026-03-31". The
    // other fields keep valid contents, so the NUL is the only reason to refuse the file.
    const Caso casos[] = {
        {"placa do cabeçalho PathFind", LayoutRetorno::PathFind, 1, crlf({comNulo(cab, 10), ped}),
         "Linha 1, campo placa"},
        {"placa do pedido PathFind", LayoutRetorno::PathFind, 1, crlf({cab, comNulo(ped, 9)}),
         "Linha 2, campo placa"},
        // A NUL among the blanks that pad the number.
        {"pedido PathFind", LayoutRetorno::PathFind, 1, crlf({cab, comNulo(ped, 44)}),
         "Linha 2, campo pedido"},
        {"polyline PathFind", LayoutRetorno::PathFind, 1,
         crlf({cab, poly(comNulo("abcdef", 3)), ped}), "Linha 2, campo polyline"},
        {"latitude PathFind", LayoutRetorno::PathFind, 1,
         crlf({cab, pedido("ABC-1234", 1, 4711, 1001, comNulo("-23.5", 3))}),
         "Linha 2, campo latitude"},
        {"idRoute PathFind monitorado", LayoutRetorno::PathFindMonitoramento, 1,
         crlf({cab, pedidoMonitorado("R1", comNulo("ROTA-1", 2), "ABC-1234", 1, 4711, 1001, "P1")}),
         "Linha 2, campo idRoute"},
        {"placa Roadnet", LayoutRetorno::Roadnet, 2,
         comNulo("ABC1234;1;1;2026-03-31;2001;1\r\n", 3), "Linha 1, campo placa"},
        {"pedido Roadnet", LayoutRetorno::Roadnet, 2,
         "ABC1234;1;1;2026-03-31;2001;1\r\n" + comNulo("ABC1234;1;2;2026-03-31;2002 ;1\r\n", 27),
         "Linha 2, campo pedido"},
        {"data Roadnet", LayoutRetorno::Roadnet, 2,
         comNulo("ABC1234;1;1;2026-03-31 ;2001;1\r\n", 22), "Linha 1, campo data"},
    };
    const std::string antes = estado();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = importa(c.layout, grava("nulo.txt", c.conteudo), c.empresa, 1, "");
        EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::Falhou);
        // The message is compared as a whole, and as the only one, so a second message or another
        // field name would fail the case.
        EXPECT_EQ(
            mensagens(r),
            std::vector<std::string>{
                std::string("Não foi possível importar o arquivo. Ocorreu o seguinte erro: ") +
                c.linhaCampo +
                ": o texto tem um caractere nulo (byte 0x00), que não pode ser gravado."});
        EXPECT_EQ(estado(), antes);
    }
}

TEST_F(ImportTest, firstLineMessagesComeBeforeTheGenericError) {
    // "NOTHDR " and 83 blanks make 90 characters, so the line has the length of a header and fails
    // only on its first word.
    const auto r =
        importa(LayoutRetorno::PathFind, grava("x.txt", crlf({"NOTHDR " + std::string(83, ' ')})));
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::Falhou);
    // The specific reason is recorded first, as information, and the general error follows. The
    // carriage return is part of the first text.
    EXPECT_EQ(mensagens(r),
              (std::vector<std::string>{
                  "Não foi possível importar o arquivo!\rO arquivo selecionado não é um arquivo "
                  "de retorno. Cabeçalho não inicia como HEADER",
                  "Não foi possível importar o arquivo. Ocorreu o seguinte erro: Operação "
                  "abortada"}));
    EXPECT_EQ(r.mensagens[0].kind, platform::ui::DialogKind::Information);
    EXPECT_EQ(r.mensagens[1].kind, platform::ui::DialogKind::Error);
}

TEST_F(ImportTest, lineEndsOfOtherSystemsReadTheSame) {
    // Files with LF alone and with CR alone must give the same import as CR LF.
    for (const char* fim : {"\n", "\r"}) {
        SCOPED_TRACE(fim[0] == '\n' ? "LF" : "CR");
        // Without the rollback at the end of the round, order 1001 would still be linked to a load
        // when the second round imports it.
        db_.exec("begin");
        const std::string conteudo =
            cabecalho("ABC-1234", 1, "10", "0") + fim + pedido("ABC-1234", 1, 4711, 1001) + fim;
        const auto r = importa(LayoutRetorno::PathFind, grava("fim.txt", conteudo));
        EXPECT_TRUE(r.importado()) << ::testing::PrintToString(mensagens(r));
        // The order was found on a line of its own: had the line end not been recognised, header
        // and order would have run together.
        EXPECT_EQ(numero("select count(*) from nimbo_ven.retorno_roteirizador_pedido"), 1);
        db_.exec("rollback");
    }
}

TEST_F(ImportTest, missingFileFailsByImportForPathFindAndByErrorReportingForRoadnet) {
    // The two layouts report a file that cannot be read differently: PathFind puts the error into
    // its messages and leaves erro unset, while Roadnet sets erro and shows nothing itself.
    const auto p = importa(LayoutRetorno::PathFind, "/nao/existe.txt");
    EXPECT_EQ(p.fim, integracao::ResultadoImportacao::Fim::Falhou);
    EXPECT_FALSE(p.erro);
    ASSERT_EQ(p.mensagens.size(), 1u);
    EXPECT_NE(mensagens(p)[0].find("Não foi possível importar o arquivo. Ocorreu o seguinte "
                                   "erro: Não foi possível ler o arquivo \"/nao/existe.txt\""),
              std::string::npos)
        << mensagens(p)[0];

    // Rows are put under both keys first; otherwise finding them empty afterwards would prove
    // nothing.
    db_.exec("insert into nimbo.clausula_in (chave, numero) values (1, 5), (2, 6)");
    const auto r = importa(LayoutRetorno::Roadnet, "/nao/existe.txt", 2);
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::Falhou);
    EXPECT_TRUE(r.erro);
    EXPECT_TRUE(r.mensagens.empty());
    // Keys 1 and 2 are emptied before the file is read.
    EXPECT_EQ(numero("select count(*) from nimbo.clausula_in where chave in (1, 2)"), 0);
}

// 100,000 routes, each with an order that does not exist: every one listed,
// nothing written.
TEST_F(ImportTest, aHundredThousandRoutesAreAllChecked) {
    std::string conteudo;
    // A line has at most 38 bytes: 23 up to the order, 6 digits, a semicolon, up to 6 digits of
    // route and the line end. Forty bytes each therefore avoid growing the text again.
    conteudo.reserve(100000u * 40u);
    for (int i = 0; i < 100000; ++i) {
        // Orders run from 900000 to 999999. Routes start at 1, because route 0 at the start of a
        // file opens no load and would give a different message.
        conteudo += "ABC1234;1;1;2026-03-31;" + std::to_string(900000 + i) + ";" +
                    std::to_string(i + 1) + "\r\n";
    }
    const std::string antes = estado();
    const auto r = importa(LayoutRetorno::Roadnet, grava("grande.txt", conteudo), 2, 1, "");
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::ComInconsistencias)
        << ::testing::PrintToString(mensagens(r));
    // One row for each route: the list is not cut short, however long it gets.
    EXPECT_EQ(r.inconsistencias.size(), 100000u);
    EXPECT_EQ(estado(), antes);
}

// A transaction the caller holds is left open, with nothing of a refused
// import in it.
TEST_F(ImportTest, callersTransactionIsLeftOpenAndClean) {
    // The change to the customer stands for work the caller has not yet committed. The import may
    // undo only its own writes, so this one must still be visible afterwards.
    db_.exec("begin");
    db_.exec("update nimbo_fin.cliente set razao_social = 'MUDADO' where codigo_cliente = 4711");
    // Order 2001 belongs to another company, which is enough to have the file refused.
    const auto r =
        importa(LayoutRetorno::PathFind, grava("t.txt", crlf({cabecalho("ABC-1234", 1, "1", "0"),
                                                              pedido("ABC-1234", 1, 4711, 2001)})));
    EXPECT_EQ(r.fim, integracao::ResultadoImportacao::Fim::ComInconsistencias);
    // If the refusal had rolled back the whole transaction, this would be false and the caller's
    // change would be lost.
    EXPECT_TRUE(db_.inTransaction());
    EXPECT_EQ(valor("select razao_social from nimbo_fin.cliente where codigo_cliente = 4711"),
              "MUDADO");
    // The one load left is number 900, which was there before the import.
    EXPECT_EQ(numero("select count(*) from nimbo_ven.romaneio"), 1);
    db_.exec("rollback");
}

}  // namespace
}  // namespace imptest
