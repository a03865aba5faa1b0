// Two planners importing at the same time, on two connections, files that
// share orders: one import takes them, the other waits for it and then
// refuses them as already linked; nobody waits for ever.

#include <chrono>
#include <thread>

#include "fixture.h"

namespace imptest {
namespace {

using integracao::LayoutRetorno;

TEST_F(ImportTest, twoImportsSharingOrdersNeverPutAnOrderOnTwoLoads) {
    // File A lists the shared orders in one order, file B in the other, so
    // that taking rows as the file lists them would deadlock.
    const std::string a = grava(
        "a.txt", crlf({cabecalho("ABC-1234", 3, "10", "0"), pedido("ABC-1234", 1, 4711, 1001),
                       pedido("ABC-1234", 2, 4711, 1005), pedido("ABC-1234", 3, 4711, 1003)}));
    const std::string b = grava(
        "b.txt", crlf({cabecalho("XYZ 9876", 3, "10", "0"), pedido("XYZ 9876", 1, 4711, 1005),
                       pedido("XYZ 9876", 2, 4711, 1001), pedido("XYZ 9876", 3, 4711, 1006)}));
    // A third session holds the first shared order until both imports wait
    // for it, so that they really run at the same time.
    platform::db::Connection porteiro;
    porteiro.setParams({"SERVER NAME=" + banco_->conninfo()});
    porteiro.open();
    porteiro.begin();
    porteiro.exec("select 1 from nimbo_ven.pedido where sequencial_pedido = 1001 for update");

    integracao::ResultadoImportacao ra, rb;
    const auto roda = [&](const std::string& arquivo, integracao::ResultadoImportacao& r) {
        platform::db::Connection c;
        c.setParams({"SERVER NAME=" + banco_->conninfo()});
        c.open();
        DialogosMudos d;
        integracao::EntradaImportacao e;
        e.layout = LayoutRetorno::PathFind;
        e.caminho = arquivo;
        e.empresa = 1;
        r = integracao::ImportacaoRetorno(c, d).processaRetorno(e);
    };
    std::thread ta(roda, a, std::ref(ra));
    std::thread tb(roda, b, std::ref(rb));
    int esperando = 0;
    for (int i = 0; i < 600 && esperando < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        esperando = static_cast<int>(
            numero("select count(*) from pg_stat_activity where datname = current_database() "
                   "and wait_event_type = 'Lock'"));
    }
    EXPECT_EQ(esperando, 2);
    porteiro.rollback();
    ta.join();
    tb.join();

    // One was imported, the other refused with the winner's loads named.
    const bool aVenceu = ra.importado();
    const auto& vencedor = aVenceu ? ra : rb;
    const auto& perdedor = aVenceu ? rb : ra;
    ASSERT_TRUE(vencedor.importado()) << ::testing::PrintToString(mensagens(vencedor));
    ASSERT_EQ(perdedor.fim, integracao::ResultadoImportacao::Fim::ComInconsistencias)
        << ::testing::PrintToString(mensagens(perdedor));
    ASSERT_EQ(vencedor.romaneios.size(), 1u);
    const std::string carga = std::to_string(vencedor.romaneios[0]);
    const std::string placa = aVenceu ? "XYZ 9876" : "ABC-1234";
    const std::string ligado = ";O pedido já está vinculado ao romaneio " + carga + ".";
    // In the order of the refused file.
    const std::vector<std::string> esperado =
        aVenceu ? std::vector<std::string>{"1005;" + placa + ligado, "1001;" + placa + ligado}
                : std::vector<std::string>{"1001;" + placa + ligado, "1005;" + placa + ligado};
    EXPECT_EQ(lista(perdedor), esperado) << "A venceu: " << aVenceu;
    EXPECT_EQ(numero("select count(*) from nimbo_ven.retorno_roteirizador"), 1);
    EXPECT_EQ(numero("select count(*) from nimbo_ven.romaneio where sequencial_romaneio <> 900"),
              1);
    EXPECT_EQ(valor("select string_agg(sequencial_pedido || ':' || sequencial_romaneio, ',' "
                    "order by sequencial_pedido) from nimbo_ven.pedido "
                    "where sequencial_romaneio is not null and sequencial_romaneio <> 900"),
              aVenceu ? "1001:" + carga + ",1003:" + carga + ",1005:" + carga
                      : "1001:" + carga + ",1005:" + carga + ",1006:" + carga);
}

}  // namespace
}  // namespace imptest
