// The engine's pure helpers: the field lookup in a reply, the text forms of
// body values, placeholders, the HTTP status check and the log's situations.

#include <gtest/gtest.h>

#include <string>

#include "monitoring/json_integracao.h"
#include "monitoring/motor_integracao.h"

using namespace integracao;
using platform::DateTime;
using platform::Value;

namespace {

struct CasoCampo {
    const char* json;
    const char* campo;
    const char* esperado;
};

class GetCamposJsonString : public ::testing::TestWithParam<CasoCampo> {};

TEST_P(GetCamposJsonString, findsTheFirstMatchInDocumentOrder) {
    const CasoCampo& c = GetParam();
    EXPECT_EQ(getCamposJsonString(c.json, c.campo), c.esperado) << c.json << " / " << c.campo;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GetCamposJsonString,
    ::testing::Values(
        // a nested object that comes first wins over a later top-level pair
        CasoCampo{R"({"a": {"id": "1"}, "id": "2"})", "id", "1"},
        // an empty array empties the whole result
        CasoCampo{R"({"list": [], "id": "2"})", "id", ""},
        // booleans as words; names compare without regard to case
        CasoCampo{R"({"Success": true})", "success", "true"},
        CasoCampo{R"({"success": false, "data": 7})", "SUCCESS", "false"},
        // numbers as their text
        CasoCampo{R"({"success": true, "data": 1234})", "data", "1234"},
        CasoCampo{R"({"valor": -12.5})", "valor", "-12.5"},
        // names are trimmed
        CasoCampo{R"({"  token ": "abc"})", "token", "abc"},
        // only the first element of an array is searched
        CasoCampo{R"({"data": [{"id": 5}, {"id": 6}], "id": 9})", "id", "5"},
        CasoCampo{R"({"data": [{"x": 5}, {"id": 6}], "id": 9})", "id", "9"},
        // a first element that is not an object empties the result
        CasoCampo{R"({"data": [1, {"id": 6}], "id": 9})", "id", ""},
        // an empty match does not stop the walk; a later one can win
        CasoCampo{R"({"id": "", "b": {"id": "7"}})", "id", "7"},
        CasoCampo{R"({"id": null, "id2": 1, "ID": "8"})", "id", "8"},
        // depth first through several levels
        CasoCampo{R"({"a": {"b": {"c": {"codigo": "X1"}}}, "codigo": "X2"})", "codigo", "X1"},
        // an object-valued pair is searched, never matched itself
        CasoCampo{R"({"data": {"id": 3}})", "data", ""},
        // not an object, not JSON, missing: empty
        CasoCampo{R"([{"id": 1}])", "id", ""},
        CasoCampo{"<html><body>Erro 500</body></html>", "id", ""}, CasoCampo{"", "id", ""},
        CasoCampo{R"({"a": 1})", "id", ""},
        // characters outside ASCII come back as "?"
        CasoCampo{R"({"nome": "São João"})", "nome", "S?o Jo?o"},
        CasoCampo{R"({"nome": "a😀b"})", "nome", "a??b"},
        // a key outside ASCII is compared in its ASCII form
        CasoCampo{R"({"situação": "ok"})", "situa??o", "ok"},
        // a name repeated in one object: the first place in the text
        CasoCampo{R"({"id": "1", "id": "2"})", "id", "1"},
        CasoCampo{R"({"a": {"id": "1", "id": "2"}, "id": "3"})", "id", "1"},
        CasoCampo{R"({"id": "", "id": "2"})", "id", "2"},
        CasoCampo{R"({"id": {"x": 1}, "id": "2"})", "id", "2"},
        CasoCampo{R"({"d": [{"id": 4, "id": 5}], "d": [], "id": 6})", "id", "4"},
        // a repeated name whose later value is an empty array that the
        // walk reaches empties the result
        CasoCampo{R"({"d": {"x": 1}, "d": [], "id": 6})", "id", ""},
        // text after the object is not JSON: nothing is found
        CasoCampo{R"({"id": "1"} x)", "id", ""}));

TEST(TextoAscii, replacesEveryCharacterOutsideAsciiAndEveryBrokenByte) {
    EXPECT_EQ(textoAscii("Atenção"), "Aten??o");
    EXPECT_EQ(textoAscii("a\xff"
                         "b"),
              "a?b");
    EXPECT_EQ(textoAscii("plain"), "plain");
}

TEST(TextoUtf8Valido, keepsValidTextAndMarksBrokenBytesAndNul) {
    EXPECT_EQ(textoUtf8Valido("São Paulo"), "São Paulo");
    EXPECT_EQ(textoUtf8Valido(std::string("a\0b", 3)), "a?b");
    EXPECT_EQ(textoUtf8Valido("caf\xe9"), "caf?");  // Latin-1 é
}

TEST(ValoresDoCorpo, sessionTextPointAndIso) {
    EXPECT_EQ(valorSessao(Value(1520.5)), "1520,5");
    EXPECT_EQ(valorSessao(Value(12LL)), "12");
    EXPECT_EQ(valorSessao(Value()), "");
    EXPECT_EQ(valorSessao(Value(DateTime::fromParts(2026, 3, 31, 14, 5, 9))),
              "31/03/2026 14:05:09");
    EXPECT_EQ(valorSessao(Value(DateTime::fromParts(2026, 3, 31))), "31/03/2026");
    EXPECT_EQ(valorPonto(Value(1520.75)), "1520.75");
    EXPECT_EQ(valorPonto(Value("1,5")), "1.5");
    // the local value with a literal Z, no conversion to UTC
    EXPECT_EQ(valorIso(Value(DateTime::fromParts(2026, 3, 31, 14, 5, 9))),
              "2026-03-31T14:05:09.000Z");
    EXPECT_EQ(valorIso(Value("2026-01-02 03:04:05")), "2026-01-02T03:04:05.000Z");
    EXPECT_EQ(valorIso(Value()), "1899-12-30T00:00:00.000Z");
}

TEST(SubstituiMarcadores, replacesEveryOccurrenceAndPrefersTheLongestToken) {
    EXPECT_EQ(substituiMarcadores("/v/:idRoute/l/:idRoute", {{":idRoute", "R-7"}}), "/v/R-7/l/R-7");
    EXPECT_EQ(substituiMarcadores("/p/:id/i/:id_viagem", {{":id", "1"}, {":id_viagem", "88"}}),
              "/p/1/i/88");
    // a value that looks like a token is not replaced again
    EXPECT_EQ(substituiMarcadores("/:a/:b", {{":a", ":b"}, {":b", "2"}}), "/:b/2");
    EXPECT_EQ(substituiMarcadores("/sem", {{":x", "1"}}), "/sem");
}

TEST(VerificaStatusHttp, raisesTheServiceTextsFor4xxOnly) {
    struct Caso {
        int status;
        const char* mensagem;  // nullptr: passes
    };
    const Caso casos[] = {
        {200, nullptr},
        {201, nullptr},
        {302, nullptr},
        {399, nullptr},
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {404, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
        {403, "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {405, "Falha de Comunicação"},
        {499, "Falha de Comunicação"},
        {500, nullptr},
        {999, nullptr},
    };
    for (const Caso& c : casos) {
        if (c.mensagem == nullptr) {
            EXPECT_NO_THROW(verificaStatusHttp(c.status)) << c.status;
            continue;
        }
        try {
            verificaStatusHttp(c.status);
            ADD_FAILURE() << c.status << " passed";
        } catch (const ErroStatusHttp& e) {
            EXPECT_STREQ(e.what(), c.mensagem) << c.status;
            EXPECT_EQ(e.status(), c.status);
        }
    }
}

TEST(SituacaoDoStatus, followsTheTableOfRanges) {
    struct Caso {
        int status;
        const char* situacao;
        int resolve;
    };
    const Caso casos[] = {
        {200, "Integração Concluida", 0},
        {299, "Integração Concluida", 0},
        {300, "Integração Pendente (Cliente)", 1},
        {302, "Integração Pendente (Cliente)", 1},
        {414, "Integração Pendente (Cliente)", 1},
        {415, "ERRO DESCONHECIDO", 1},
        {499, "ERRO DESCONHECIDO", 1},
        {500, "Integração Pendente (Servidor)", 1},
        {511, "Integração Pendente (Servidor)", 1},
        {512, "ERRO DESCONHECIDO", 1},
        {999, "Integração Pendente (Falha)", 1},
        {0, "ERRO DESCONHECIDO", 1},
        {199, "ERRO DESCONHECIDO", 1},
    };
    for (const Caso& c : casos) {
        const SituacaoLog s = situacaoDoStatus(c.status);
        EXPECT_EQ(s.situacao, c.situacao) << c.status;
        EXPECT_EQ(s.resolve, c.resolve) << c.status;
    }
}

}  // namespace
