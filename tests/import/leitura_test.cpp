// Number fields of the return files and the shape of what the parsers read.

#include <gtest/gtest.h>

#include <string>

#include "import/leitura_retorno.h"

namespace {

using integracao::ErroArquivoRetorno;

TEST(LeituraRetorno, decimalsAreReadWithAPointWhateverTheHost) {
    // Blanks around the number, a leading plus and a missing digit on one side of the point are
    // accepted. "12,5" is refused whole, not cut to 12, and "1e999" is refused because it lies
    // beyond the range of a double.
    struct Caso {
        const char* texto;
        bool valido;
        double valor;
    } casos[] = {
        {"12.5", true, 12.5}, {"  12.50 ", true, 12.5}, {"-3", true, -3},   {"+.5", true, 0.5},
        {"7.", true, 7},      {"1e3", true, 1000},      {"0012", true, 12}, {"", false, 0},
        {"12,5", false, 0},   {"1.2.3", false, 0},      {"inf", false, 0},  {"nan", false, 0},
        {"1e999", false, 0},  {"- 1", false, 0},        {"12a", false, 0},  {".", false, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        if (c.valido) {
            EXPECT_DOUBLE_EQ(integracao::leDecimal(c.texto, 1, "km"), c.valor);
        } else {
            EXPECT_THROW(integracao::leDecimal(c.texto, 1, "km"), ErroArquivoRetorno);
        }
    }
}

TEST(LeituraRetorno, wholeNumbersRefuseFractionsAndOverflow) {
    // Leading zeros neither switch to octal nor count towards the size, and the value is too big
    // for 32 bits.
    EXPECT_EQ(integracao::leInteiro(" 000123456789012 ", 1, "pedido"), 123456789012LL);
    EXPECT_EQ(integracao::leInteiro("-7", 1, "pedido"), -7);
    EXPECT_EQ(integracao::leInteiro("+7", 1, "pedido"), 7);
    // The twenty nines exceed the 64-bit maximum of about 9.2e18, so the reader has to throw
    // instead of wrapping or clamping.
    for (const char* ruim : {"", "1.0", "99999999999999999999", "+-1", "1 2", "0x10"}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(integracao::leInteiro(ruim, 1, "pedido"), ErroArquivoRetorno);
    }
}

TEST(LeituraRetorno, pathFindReadsFieldsByPositionAndKeepsTheLastPolyline) {
    const std::string cab =
        "HEADER ABC-1234         12" + std::string(49, ' ') + "  123.45" + "   7.10";
    // Fields are found by column, so a header one blank short would shift distance and toll. The
    // parts add up as 26 + 49 + 8 + 7 = 90.
    ASSERT_EQ(cab.size(), 90u);
    // The position ends at column 19, the customer at 34 and the order at 58; the padding strings
    // keep those columns.
    const std::string linhaPedido = "       ABC-1234   3" + std::string(11, ' ') + "4711" +
                                    std::string(20, ' ') + "1001   -23.5      -46.6";
    const std::string arquivo = cab +
                                "\r\nPOLY            primeira\r\nPOLY            segunda\r\n" +
                                linhaPedido + "\r\n\r\n";
    const auto a = integracao::leRetornoPathFind(arquivo, false, "WINDOWS-1252");
    ASSERT_EQ(a.rotas.size(), 1u);
    const auto& r = a.rotas[0];
    EXPECT_EQ(r.placa, "ABC-1234");
    EXPECT_EQ(r.entregas, 12);
    EXPECT_DOUBLE_EQ(r.km, 123.45);
    EXPECT_DOUBLE_EQ(r.pedagio, 7.1);
    EXPECT_EQ(r.polyline, "segunda");
    ASSERT_EQ(r.pedidos.size(), 1u);
    // Lines count from 1 and a CRLF is one break: header 1, polylines 2 and 3, order 4. The empty
    // line at the end adds no order.
    EXPECT_EQ(r.pedidos[0].linha, 4);
    EXPECT_EQ(r.pedidos[0].posicao, 3);
    EXPECT_EQ(r.pedidos[0].cliente, 4711);
    EXPECT_EQ(r.pedidos[0].pedido, 1001);
    EXPECT_EQ(r.pedidos[0].latitude, "-23.5");
    EXPECT_EQ(r.pedidos[0].longitude, "-46.6");
}

TEST(LeituraRetorno, roadnetTextsComeOutOfTheCodePageAsUtf8) {
    // C7 is "Ç" in Windows-1252 and becomes the two bytes C3 87 in UTF-8. The literal is split
    // after the escape because "AB1234" are hex digits too and would be read as part of it.
    const auto a = integracao::leRetornoRoadnet(
        "\xC7"
        "AB1234;1;1;2026-01-01;5;1\r\n",
        "WINDOWS-1252");
    ASSERT_EQ(a.rotas.size(), 1u);
    EXPECT_EQ(a.rotas[0].placa,
              "\xC3\x87"
              "AB1234");
    EXPECT_EQ(a.rotas[0].pedidos[0].pedido, 5);
}

}  // namespace
