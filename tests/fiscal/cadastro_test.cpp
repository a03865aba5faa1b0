// Reading the middleware's reply and building its request, without a server.

#include <gtest/gtest.h>

#include <string>

#include "fiscal/cadastro_sefaz.h"

namespace fiscaltest {
namespace {

using namespace integracao;

// The closing tag is looked for after the opening, which is why a stray closing in front does no
// harm. Missing, unclosed and empty elements give the same empty string.
TEST(Cadastro, tagValuesAreTheTextBetweenTheFirstOpeningAndItsClosing) {
    struct Caso {
        const char* xml;
        const char* tag;
        const char* valor;
    };
    const Caso casos[] = {
        {"<a><cStat>111</cStat><cStat>9</cStat></a>", "cStat", "111"},
        {"<cStat versao=\"1\">111</cStat>", "cStat", ""},  // with attributes: not an opening
        {"<cStat>111", "cStat", ""},
        {"</cStat><cStat>7</cStat>", "cStat", "7"},
        {"<cStat></cStat>", "cStat", ""},
        {"", "cStat", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(valorTag(c.xml, c.tag), c.valor);
    }
    // temTag tells an empty element from an absent one, which valorTag cannot. It needs the
    // complete closing tag as well.
    EXPECT_TRUE(temTag("<x><cStat></cStat></x>", "cStat"));
    EXPECT_FALSE(temTag("<cStat>111</cSt", "cStat"));
    // Blocks come back in order and without their own tags; the third one has no closing and is
    // dropped.
    EXPECT_EQ(blocosInfCad("<infCad><IE>1</IE></infCad>x<infCad>2</infCad><infCad>3"),
              (std::vector<std::string>{"<IE>1</IE>", "2"}));
}

// leResposta keeps the raw reply and fills the record, then resultadoCadastro decides from that
// record and the customer's own IE.
TEST(Cadastro, replyBecomesTheRecordAndItsResult) {
    struct Caso {
        const char* nome;
        std::string resposta;
        const char* ie;
        int resultado;
        const char* motivo;
    };
    // Status 112 walks the blocks until one has the customer's IE or is enabled: with "5" it stops
    // at the first, disabled block, with "7" it goes on to IE 6. An error reply has no usable
    // status even when it contains a cStat, and its motive loses the exception markers, in upper
    // or lower case, and the semicolons.
    const Caso casos[] = {
        {"one enabled", "<cStat>111</cStat><xMotivo>ok</xMotivo><infCad><cSit>1</cSit></infCad>",
         "", kCadastroHabilitado, "ok"},
        {"one disabled", "<cStat>111</cStat><infCad><cSit>0</cSit></infCad>", "",
         kCadastroNaoHabilitado, ""},
        {"111 without a block", "<cStat>111</cStat>", "", kCadastroNaoHabilitado, ""},
        {"several: the own disabled first",
         "<cStat>112</cStat><infCad><IE>5</IE><cSit>0</cSit></infCad>"
         "<infCad><IE>6</IE><cSit>1</cSit></infCad>",
         "5", kCadastroNaoHabilitado, ""},
        {"several: walked to the enabled",
         "<cStat>112</cStat><infCad><IE>5</IE><cSit>0</cSit></infCad>"
         "<infCad><IE>6</IE><cSit>1</cSit></infCad>",
         "7", kCadastroHabilitado, ""},
        {"several without any block", "<cStat>112</cStat>", "7", kCadastroIndefinido, ""},
        {"not a taxpayer", "<cStat>259</cStat><xMotivo>Rejeição</xMotivo>", "", kCadastroIndefinido,
         "Rejeição"},
        {"error reply", "EspdManNFeException|Falha; na <cStat>111</cStat> EXCEPTION|x", "",
         kCadastroIndefinido, "Falha na <cStat>111</cStat> x"},
        {"error in other case", "Erro: exception|espdmannfeexception|EXCEPTION", "",
         kCadastroIndefinido, "Erro: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TXMLCadastro r;
        leResposta(c.resposta, r);
        EXPECT_EQ(r.XML, c.resposta);
        EXPECT_EQ(resultadoCadastro(r, [&] { return std::string(c.ie); }), c.resultado);
        EXPECT_EQ(r.MotivoRetorno, c.motivo);
    }
}

TEST(Cadastro, requestCarriesTheSettingsEncodedAndTheBaseGetsItsScheme) {
    // Host and port carry blanks that must not reach the address. The scheme is added when the
    // host has none, and one in capitals counts.
    ParametrosNfe p{"01.000.000/0001-01", " 10.0.0.5 ", " 8080", "G 1", "u", "s3nha"};
    EXPECT_EQ(enderecoBase(p), "http://10.0.0.5:8080");
    p.host = "HTTPS://nfe.exemplo";
    EXPECT_EQ(enderecoBase(p), "HTTPS://nfe.exemplo:8080");
    p.host = "nfe.exemplo";
    const auto r = requisicaoConsultaCadastro(p, "12.345/0001&x=1", "SP", 12000);
    // Values are percent-encoded. Left bare, the "&" in the customer's number would end
    // CNPJConsCad and start another parameter named x.
    EXPECT_EQ(
        r.url,
        "http://nfe.exemplo:8080/ManagerAPIWeb/nfe/conscad?grupo=G%201&cnpj=01.000.000%2F0001-"
        "01&CNPJConsCad=12.345%2F0001%26x%3D1&UF=SP");
    EXPECT_EQ(r.timeoutMs, 12000);
    ASSERT_TRUE(r.basicAuth.has_value());
    EXPECT_EQ(r.basicAuth->password, "s3nha");
    // Headers take the same values unencoded, so the group is "G 1" here and "G%201" in the
    // address.
    EXPECT_EQ(platform::net::findHeader(r.headers, "encode"), "true");
    EXPECT_EQ(platform::net::findHeader(r.headers, "cnpj"), "01.000.000/0001-01");
    EXPECT_EQ(platform::net::findHeader(r.headers, "grupo"), "G 1");
    // the password is in no part of the request but its authentication
    EXPECT_EQ(r.url.find("s3nha"), std::string::npos);
    // An error page must come back as a reply, because the check stores its text in the customer's
    // history.
    EXPECT_FALSE(r.raiseOnServerError);
}

TEST(Cadastro, cachedRepliesAreCountedInCharacters) {
    std::string longa = "<cStat>111</cStat>";
    while (longa.size() < 4000) {
        longa += "é";  // two bytes, one character
    }
    EXPECT_TRUE(respostaGuardavel(longa));
    EXPECT_EQ(caracteres("ação"), 4u);
    // The element takes 18 characters, so 3983 more make 4001, one above the limit, and 3982 make
    // exactly 4000, which still fits.
    EXPECT_FALSE(respostaGuardavel("<cStat>111</cStat>" + std::string(3983, 'x')));
    EXPECT_TRUE(respostaGuardavel("<cStat>111</cStat>" + std::string(3982, 'x')));
    // Being short is not enough: a reply without a cStat is not kept.
    EXPECT_FALSE(respostaGuardavel("sem status"));
}

}  // namespace
}  // namespace fiscaltest
