/*
 * Checks how text is shaped for the fields of an export: cleaning the ends, filling and cutting to
 * a width, and taking out accents and symbols. The table tests run each row through one function
 * and compare the whole result, so a missing or extra blank fails too. Widths are counted in
 * characters although the texts are UTF-8, which the accented rows show.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "export/registros_roteirizador.h"
#include "export/texto_remessa.h"

using integracao::AjustaCampo;
using integracao::LimpaTexto;
using integracao::PreencheDireita;
using integracao::PreencheEsquerda;

namespace {

struct CasoCampo {
    const char* texto;
    char tipo;
    std::size_t tamanho;
    const char* esperado;
};

TEST(AjustaCampo, shapesFieldsOfBothKinds) {
    // Kind 'A' fills with spaces on the right, kind 'N' with zeros on the left. The decimal point
    // takes a place of its own: "4.00" in 7 gets three zeros. Cutting does not round or look at
    // the point.
    const CasoCampo casos[] = {
        {"abc", 'A', 5, "abc  "},
        {"12", 'N', 5, "00012"},
        {"  abc \t", 'A', 5, "abc  "},                     // blanks at both ends go first
        {"\r\n\x01X\x1f ", 'A', 3, "X  "},                 // and control characters
        {" 12 ", 'N', 4, "0012"},                          // zeros after trimming
        {"", 'A', 3, "   "},                               // empty: spaces
        {"   ", 'N', 3, "000"},                            // blank: zeros
        {"abcdef", 'A', 3, "abc"},                         // longer: keeps the left
        {"1234567890123456", 'N', 15, "123456789012345"},  // also for numbers
        {"12345.00", 'N', 5, "12345"},
        {"4.00", 'N', 7, "0004.00"},
        {"1520.50", 'N', 9, "001520.50"},
        {"José", 'A', 6, "José  "},  // widths count characters
        {"Pêssego", 'A', 3, "Pês"},
        {"a b", 'A', 3, "a b"},  // inner blanks stay
    };
    for (const CasoCampo& c : casos) {
        EXPECT_EQ(AjustaCampo(c.texto, c.tipo, c.tamanho), c.esperado)
            << c.texto << " " << c.tipo << c.tamanho;
    }
}

// Passing false stops the cut alone; filling still happens. Kind 'N' does not demand digits, so
// "ab" in 3 becomes "0ab".
TEST(AjustaCampo, withoutCutKeepsLongValues) {
    EXPECT_EQ(AjustaCampo("abcdef", 'A', 3, false), "abcdef");
    EXPECT_EQ(AjustaCampo("ab", 'N', 3, false), "0ab");
}

TEST(AjustaCampo, unknownKind_throws) {
    EXPECT_THROW(AjustaCampo("x", 'X', 3), std::invalid_argument);
}

struct CasoLimpa {
    const char* texto;
    bool simbolos;
    const char* esperado;
};

TEST(LimpaTexto, replacesAccentsAndRemovesSymbolsWhenAsked) {
    // A symbol is removed without touching its neighbours, so the blanks on both sides of "&" stay
    // and "Cia." follows two of them. Accents are replaced in both modes.
    const CasoLimpa casos[] = {
        {"José D'Ávila & Cia.", true, "Jose D'Avila  Cia."},
        {"José D'Ávila & Cia.", false, "Jose D'Avila & Cia."},
        {"RUA DAS FLORES,120", true, "RUA DAS FLORES120"},
        {"Pêssego Êxito îûÎÛ", true, "Pêssego Êxito îûÎÛ"},  // not in the list: kept
        {"áàãâä ÁÀÃÂÄ éè ÉÈ íì ÍÌ", true, "aaaaa AAAAA ee EE ii II"},
        {"óòöõô ÓÒÖÕÔ úùü ÚÙÜ çÇ ñÑ", true, "ooooo OOOOO uuu UUU cC nN"},
        {"<>!@#$%&*()_+={}[]?;:,|~^\"", true, ""},
        {"¨´`æÆøØ£ƒªº¿®½¼ßµþýÝ", true, ""},
        {"<>!@#$%&*()_+=", false, "<>!@#$%&*()_+="},
        {"a.b-c/d'e 0123456789", true, "a.b-c/d'e 0123456789"},
        {"ZŁOTA", true, "ZŁOTA"},  // left for the code page to judge
    };
    for (const CasoLimpa& c : casos) {
        EXPECT_EQ(LimpaTexto(c.texto, c.simbolos), c.esperado) << c.texto;
    }
}

TEST(Preenche, padsAndCutsOnTheRightEnd) {
    EXPECT_EQ(PreencheEsquerda("12", 5), "   12");
    EXPECT_EQ(PreencheDireita("12", 5), "12   ");
    EXPECT_EQ(PreencheEsquerda("12", 5, "0"), "00012");
    // A longer text loses its end with both helpers.
    EXPECT_EQ(PreencheEsquerda("1234567890123456", 15), "123456789012345");
    EXPECT_EQ(PreencheDireita("1234567890123456", 15), "123456789012345");
    EXPECT_EQ(PreencheDireita("São", 5), "São  ");
    EXPECT_EQ(PreencheEsquerda("", 1), " ");
    // An empty filler could not bring the text up to its width, so it is refused.
    EXPECT_THROW(PreencheEsquerda("x", 3, ""), std::invalid_argument);
}

}  // namespace
