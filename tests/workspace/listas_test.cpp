// The three order lists: which orders each holds for a company and period,
// their columns and how their values are made.
#include <cmath>

#include "fixture.h"
#include "workspace/aba_enviados.h"
#include "workspace/aba_inconsistentes.h"
#include "workspace/aba_pendentes.h"

using namespace wstest;
using platform::Value;
using platform::db::Query;

namespace {

// Checks the pending, inconsistent and sent lists against fixed orders of the test database. A
// test runs Localizar on a tab and then reads that tab's query, either as order numbers, as single
// fields of an order, or through the grid's display text. The query keeps the rows of its latest
// Localizar, so the tab must be run before its values are read, and again after the company
// changes. Every expected number depends on the fixture's rows: changing an order there means
// changing the tables here.
class ListasTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        abre(1);
        periodo("01/03/2026", "31/03/2026");
    }
    std::vector<long long> lista(QWidget* aba) {
        // Localizar comes first so that the order numbers are taken from the new result. A tab
        // that is neither the pending nor the inconsistent one is taken to be the sent one.
        localiza(aba);
        return pedidos(aba == janela_->tabPedidoPendente         ? janela_->Q_Pedidos()
                       : aba == janela_->tabPedidosInconsistente ? janela_->Q_PedidosInconsistente()
                                                                 : janela_->Q_PedidosEnviados());
    }
    // A field of an order's row in a list, after a Localizar of its tab.
    Value campo(Query& q, long long pedido, const char* nome) {
        // linhaDe gives a negative row for an order that is not listed. That records a failure and
        // returns an empty Value instead of reading at a negative row. EXPECT is used because
        // ASSERT cannot leave a function that returns a value.
        const int r = linhaDe(q, pedido);
        EXPECT_GE(r, 0) << "order " << pedido;
        return r < 0 ? Value() : q.value(r, q.fieldIndex(nome));
    }
};

std::vector<long long> faixa(std::initializer_list<long long> antes, long long de, long long ate,
                             std::initializer_list<long long> depois = {}) {
    // Both ends of the range are included: faixa({101}, 130, 132, {142}) gives 101, 130, 131, 132,
    // 142. If de is greater than ate, only the two outer groups remain.
    std::vector<long long> v(antes);
    for (long long n = de; n <= ate; ++n) {
        v.push_back(n);
    }
    v.insert(v.end(), depois);
    return v;
}

TEST_F(ListasTest, eachListHoldsTheOrdersItsRulesSelect) {
    enum Aba { Pendentes, Inconsistentes, Enviados };
    // One company and list with the orders expected there; porque only explains a failure in its
    // message.
    struct Caso {
        int empresa;
        Aba aba;
        std::vector<long long> esperados;
        const char* porque;
    };
    // The vectors are compared element by element, so the sequence of the orders counts as well as
    // their presence.
    const std::vector<Caso> casos = {
        // issue date (E): 103 on the last day at midnight and 114 on the first
        // day are in; 104 (last day 08:00), 113 (day before) and 117 are out;
        // 105 and 141 (every item labelled), 107 (open), 108 (other status),
        // 119 (no item), 102 and 116 (blocked) and 109-112 (integration row
        // of any state) are out.
        {1, Pendentes, faixa({101, 103, 106, 114, 115, 118, 120}, 130, 140, {142}), "issue date"},
        {1, Inconsistentes, {102}, "blocked customer, no integration row"},
        {1, Enviados, {109, 111, 112, 116}, "status E of any order status; 110 has P"},
        // billing date (F): 202 has none, 203 is billed on the last day after midnight
        {2, Pendentes, {201}, "billing date"},
        {2, Inconsistentes, {}, "billing date"},
        {2, Enviados, {}, "billing date"},
        // delivery date (T): 302 has no delivery date
        {3, Pendentes, {301}, "delivery date"},
        // an unknown filter letter lists nothing, not even the sent order 402
        {4, Pendentes, {}, "unknown letter"},
        {4, Enviados, {}, "unknown letter"},
        // no parameter row
        {7, Pendentes, {}, "no parameter row"},
        {7, Enviados, {}, "no parameter row"},
    };
    for (const Caso& c : casos) {
        // The company must be chosen before lista runs, because its parameter row decides which
        // date the period is applied to.
        escolheEmpresa(c.empresa);
        // The three tabs are pointers to different classes; the cast gives the conditional
        // expression one common type, to which the others convert.
        QWidget* aba = c.aba == Pendentes ? janela_->tabPedidoPendente
                       : c.aba == Inconsistentes
                           ? static_cast<QWidget*>(janela_->tabPedidosInconsistente)
                           : janela_->tabPedidoEnviado;
        EXPECT_EQ(lista(aba), c.esperados) << "company " << c.empresa << ": " << c.porque;
    }
}

TEST_F(ListasTest, totalsFollowTheItemRules) {
    // Expected totals of one order, with the rule that leads to them. The item text reads in the
    // order volumes; weight; value, and names the field's rule only where the case is about it.
    struct Caso {
        long long pedido;
        double volumes, peso, valor;
        const char* item;
    };
    // In order 134 a quantity of 9 over an average weight of 2 gives 4.5 volumes, the weight is
    // the quantity 9, and 9 at a price of 1.50 gives 13.50. In order 139 the weight quantity 21 at
    // a price of 2 gives 42.
    const Caso casos[] = {
        {130, 8, 19, 24, "shipped U: shipped qty, weight qty, shipped qty x price"},
        {131, 5, 20, 40, "shipped U, shipped qty 0, bulk: qty; qty x D; KG product: qty x net"},
        {132, 12.5, 12.5, 123, "shipped K, no shipping mode: qty; qty; weight qty x price"},
        {133, 7, 17.5, 7.78, "not shipped U: qty; qty x net weight; 7.777 rounded"},
        {134, 4.5, 9, 13.5, "not shipped (null) K: qty / average weight; qty; qty x price"},
        {135, 1, 3, 15, "not shipped K, qty / net weight below 1: one volume"},
        {136, 2, 3, 26.66, "not shipped U of a KG product: qty x net x price, 26.664"},
        {137, 1, 4, 8, "not shipped K without any weight: one volume"},
        {138, 6, 6, 12, "shipped U, weight qty 0: qty"},
        {139, 6, 21, 42, "shipped U of a KG product: weight qty x price"},
        {140, 3, 3, 12.06, "shipped U of a KG product without weight qty: qty x net x price"},
        {120, 15, 36.5, 31.78, "two items add up"},
        {106, 3, 7.5, 3, "a labelled item counts in the totals"},
    };
    // One Localizar serves all cases, as every order in the table belongs to the pending list of
    // company 1.
    localiza(janela_->tabPedidoPendente);
    Query& q = janela_->Q_Pedidos();
    for (const Caso& c : casos) {
        // The tolerance is far below a cent, so the rounding must already be in the value: for
        // order 136 an unrounded 26.664 would miss 26.66 by 0.004 and fail.
        EXPECT_NEAR(campo(q, c.pedido, "TOTAL_QTDE").toDouble(), c.volumes, 1e-9) << c.item;
        EXPECT_NEAR(campo(q, c.pedido, "TOTAL_PESO").toDouble(), c.peso, 1e-9) << c.item;
        EXPECT_NEAR(campo(q, c.pedido, "VALOR_TOTAL").toDouble(), c.valor, 1e-9) << c.item;
    }
}

TEST_F(ListasTest, totalsShowThroughTheirDisplayFormats) {
    localiza(janela_->tabPedidoPendente);
    Query& q = janela_->Q_Pedidos();
    platform::ui::DataGrid* g = janela_->cxGridPendentes;
    // Columns are looked up by their name in the grid, which is the view's name followed by the
    // field's.
    const int peso = g->columnIndex("cxGridPendentesDBTVTOTAL_PESO");
    const int volumes = g->columnIndex("cxGridPendentesDBTVTOTAL_QTDE");
    // Thousands are separated by a point and decimals by a comma; weights show two decimals and
    // volumes none.
    EXPECT_EQ(g->displayText(linhaDe(q, 142), peso), "2.500,00");
    EXPECT_EQ(g->displayText(linhaDe(q, 142), volumes), "1.000");
    // Only the text is rounded: the query still holds 12.5 for this order, as the totals test
    // expects.
    EXPECT_EQ(g->displayText(linhaDe(q, 132), volumes), "13");  // 12.5
    EXPECT_EQ(g->displayText(linhaDe(q, 133), peso), "17,50");
    // the formats are the field's: hidden and shown columns alike, every list
    localiza(janela_->tabPedidoEnviado);
    platform::ui::DataGrid* e = janela_->cxGridEnviados;
    EXPECT_EQ(e->displayText(0, e->columnIndex("cxGridEnviadosDBTVTOTAL_PESO")), "2,50");
}

TEST_F(ListasTest, columnsComeInTheirOrder) {
    // The lists share these two runs of columns; what differs between them is written out where
    // each list is put together.
    const std::vector<std::string> comuns1 = {"selecionado", "sequencial_pedido", "pedido_inativo",
                                              "situacao"};
    const std::vector<std::string> endereco = {"observacao_pedido",
                                               "tempo_servico",
                                               "total_qtde",
                                               "total_peso",
                                               "valor_total",
                                               "codigo_cliente",
                                               "razao_social",
                                               "endereco",
                                               "numero",
                                               "bairro",
                                               "cidade",
                                               "uf",
                                               "estado",
                                               "cep",
                                               "telefone",
                                               "fax",
                                               "id_entrada",
                                               "sequencial_regiao_venda",
                                               "nome",
                                               "nome_fantazia"};
    // Joins the parts in the order given, which becomes the expected column order.
    auto junta = [](std::initializer_list<std::vector<std::string>> partes) {
        std::vector<std::string> v;
        for (const auto& p : partes) {
            v.insert(v.end(), p.begin(), p.end());
        }
        return v;
    };
    const auto pendentes =
        junta({comuns1,
               {"situacao_sintegra", "data_emissao", "data_entrega"},
               endereco,
               {"sequencial_romaneio", "representante", "cgc", "codigo_empresa", "tipo_pessoa",
                "consulta_sefaz", "descricao_tipo_cliente", "inscricao_estadual", "e_mail",
                "contato", "id_integracao_ravex", "codigo_representante", "id_setor_entrega",
                "descricao_setor_entrega"}});
    // Starts like the pending list but ends early: after the representative come only the two
    // delivery sector columns.
    const auto inconsistentes = junta(
        {comuns1,
         {"situacao_sintegra", "data_emissao", "data_entrega"},
         endereco,
         {"sequencial_romaneio", "representante", "id_setor_entrega", "descricao_setor_entrega"}});
    // Here the file name follows the dates, and neither the Sintegra situation nor the load number
    // is present.
    const auto enviados = junta({comuns1,
                                 {"data_emissao", "data_entrega", "nome_arquivo"},
                                 endereco,
                                 {"representante", "id_setor_entrega", "descricao_setor_entrega"}});
    // The pairs point at the vectors above instead of copying them, so those must stay alive until
    // the loop ends.
    const std::pair<QWidget*, const std::vector<std::string>*> casos[] = {
        {janela_->tabPedidoPendente, &pendentes},
        {janela_->tabPedidosInconsistente, &inconsistentes},
        {janela_->tabPedidoEnviado, &enviados},
    };
    for (const auto& [aba, esperadas] : casos) {
        localiza(aba);
        // All three tabs are reached through their common base ListaPedidos, so the loop need not
        // know which query belongs to which tab.
        Query& q = static_cast<integracao::ListaPedidos*>(aba)->consulta();
        std::vector<std::string> nomes;
        for (const auto& f : q.fields()) {
            nomes.push_back(f.name);
        }
        // The comparison is exact, so an added, dropped, renamed or moved column fails. The query
        // reports its names in lower case, while campo asks for them in upper case.
        EXPECT_EQ(nomes, *esperadas) << q.name();
    }
}

TEST_F(ListasTest, addressComesFromTheDeliveryPlaceWhenTheOrderHasOne) {
    // The address expected for one order, all as text. endereco already contains the number after
    // a comma, and numero holds it once more by itself.
    struct Caso {
        long long pedido;
        const char *cliente, *endereco, *numero, *bairro, *cidade, *uf, *estado, *cep, *telefone;
    };
    // Missing parts have their own forms: no number is listed as "0", no district as a single
    // blank, and no telephone as an empty text.
    const Caso casos[] = {
        // the customer's own address, number appended
        {101, "1", "Rua A, 123", "123", "Centro", "São Paulo", "SP", "São Paulo", "01234567",
         "1133334444"},
        // delivery customer 2 and its delivery place without number and district
        {115, "2", "Rodovia C km 5", "0", " ", "Uberaba", "MG", "Minas Gerais", "38000100",
         "987654321"},
        // the delivery place of customer 3, which has no telephone
        {118, "3", "Rua D, 77", "77", "Jardim", "Curitiba", "PR", "Paraná", "80000000", ""},
        // customer 3 without a street: the number still follows ", "
        {120, "3", ", 9", "9", "Vila", "Campinas", "SP", "São Paulo", "13000000", ""},
    };
    localiza(janela_->tabPedidoPendente);
    Query& q = janela_->Q_Pedidos();
    for (const Caso& c : casos) {
        // Adds the order number to any failure below, since the checks themselves do not name it.
        SCOPED_TRACE(c.pedido);
        EXPECT_EQ(campo(q, c.pedido, "CODIGO_CLIENTE").toString(), c.cliente);
        EXPECT_EQ(campo(q, c.pedido, "ENDERECO").toString(), c.endereco);
        EXPECT_EQ(campo(q, c.pedido, "NUMERO").toString(), c.numero);
        EXPECT_EQ(campo(q, c.pedido, "BAIRRO").toString(), c.bairro);
        EXPECT_EQ(campo(q, c.pedido, "CIDADE").toString(), c.cidade);
        EXPECT_EQ(campo(q, c.pedido, "UF").toString(), c.uf);
        EXPECT_EQ(campo(q, c.pedido, "ESTADO").toString(), c.estado);
        EXPECT_EQ(campo(q, c.pedido, "CEP").toString(), c.cep);
        EXPECT_EQ(campo(q, c.pedido, "TELEFONE").toString(), c.telefone);
        // The fax column is expected to repeat the telephone number, so the table has no fax of
        // its own.
        EXPECT_EQ(campo(q, c.pedido, "FAX").toString(), c.telefone);
    }
}

TEST_F(ListasTest, derivedColumnsOfTheLists) {
    localiza(janela_->tabPedidoPendente);
    Query& p = janela_->Q_Pedidos();
    EXPECT_EQ(campo(p, 101, "SELECIONADO"), Value(0));
    // The remark is cut to 20 characters: "Mercado Bom Preço Centro Ltda" ends after "Ce".
    // Characters are counted, not bytes, as "ç" takes two bytes in UTF-8.
    EXPECT_EQ(campo(p, 101, "OBSERVACAO_PEDIDO").toString(), "Mercado Bom Preço Ce");
    // The cut falls just after "manhã", so the blank that follows it is the twentieth character
    // and must be kept.
    EXPECT_EQ(campo(p, 114, "OBSERVACAO_PEDIDO").toString(), "Entregar pela manhã ");
    EXPECT_EQ(campo(p, 101, "TEMPO_SERVICO").toDouble(), 20);
    EXPECT_EQ(campo(p, 114, "TEMPO_SERVICO").toDouble(), 30);
    EXPECT_EQ(campo(p, 101, "ID_ENTRADA").toString(), "A");
    EXPECT_EQ(campo(p, 101, "REPRESENTANTE").toString(), "João");
    EXPECT_EQ(campo(p, 115, "REPRESENTANTE").toString(), "Maria");
    EXPECT_EQ(campo(p, 101, "CODIGO_REPRESENTANTE").toInt(), 1);
    EXPECT_EQ(campo(p, 101, "DESCRICAO_SETOR_ENTREGA").toString(), "Setor Norte");
    // An order without a delivery sector must stay in the list with a null here; a join that drops
    // unmatched orders would lose it. The customer type below follows the same rule.
    EXPECT_TRUE(campo(p, 115, "DESCRICAO_SETOR_ENTREGA").isNull());
    EXPECT_EQ(campo(p, 101, "CONSULTA_SEFAZ").toInt(), 1);
    EXPECT_EQ(campo(p, 115, "CONSULTA_SEFAZ").toInt(), 0);
    EXPECT_EQ(campo(p, 101, "DESCRICAO_TIPO_CLIENTE").toString(), "Varejo");
    EXPECT_TRUE(campo(p, 115, "DESCRICAO_TIPO_CLIENTE").isNull());
    EXPECT_EQ(campo(p, 101, "NOME").toString(), "Capital");
    EXPECT_TRUE(campo(p, 101, "PEDIDO_INATIVO").isNull());
    // The pending list gives the situation as its bare letter, whereas the inconsistent list
    // further down gives a readable text in the column of the same name.
    EXPECT_EQ(campo(p, 115, "SITUACAO_SINTEGRA").toString(), "H");
    EXPECT_EQ(campo(p, 101, "ID_INTEGRACAO_RAVEX").toString(), "RVX-1");

    localiza(janela_->tabPedidosInconsistente);
    EXPECT_EQ(campo(janela_->Q_PedidosInconsistente(), 102, "SITUACAO_SINTEGRA").toString(),
              "Bloqueado na SEFAZ");

    localiza(janela_->tabPedidoEnviado);
    Query& e = janela_->Q_PedidosEnviados();
    // An inactive order carries "S" and the others null, not "N"; order 111 shows that inactive
    // orders are still listed once sent.
    EXPECT_EQ(campo(e, 111, "PEDIDO_INATIVO").toString(), "S");
    EXPECT_TRUE(campo(e, 112, "PEDIDO_INATIVO").isNull());
    EXPECT_EQ(campo(e, 111, "NOME_ARQUIVO").toString(), "PEDIDOS-11-03-2026.txt");
}

// A planner presses Localizar again and again on one session: each list is
// planned for the company's letter and period of that run (kept only to
// the branch of its letter), never run as a statement prepared for any
// values, and it lists the same orders every time.
TEST_F(ListasTest, localizarAgainPlansEachRunForItsValues) {
    // Counts the prepared statements whose text begins like the lists' query. The PostgreSQL view
    // shows only those of the current session, so the count has to use the module's own
    // connection; on another one it would be zero whatever the lists did.
    const auto preparadas = [this] {
        Query q(modulo_->db());
        q.setSql(
            "select count(*) as n from pg_prepared_statements "
            "where statement like 'WITH PAR AS%'");
        q.open();
        return q.fieldByName("n").toInt();
    };
    // The casts give the list elements one type, since the tabs belong to different classes and
    // the compiler could not deduce a common one.
    for (QWidget* aba : {static_cast<QWidget*>(janela_->tabPedidoPendente),
                         static_cast<QWidget*>(janela_->tabPedidosInconsistente),
                         static_cast<QWidget*>(janela_->tabPedidoEnviado)}) {
        const std::vector<long long> primeira = lista(aba);
        // With the first call this makes seven runs. PostgreSQL plans the first five executions of
        // a prepared statement for their values and may then change to a generic plan, so fewer
        // runs could miss a change in the result.
        for (int vez = 2; vez <= 7; ++vez) {
            EXPECT_EQ(lista(aba), primeira) << aba->objectName().toStdString() << ", run " << vez;
        }
        // Checked after the repeated runs, when a statement prepared only on reuse would have
        // appeared.
        EXPECT_EQ(preparadas(), 0) << aba->objectName().toStdString();
    }
}

}  // namespace
