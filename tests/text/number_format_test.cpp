/*
 * Checks number formatting by mask and the shortest general form. In a mask the point and comma
 * are fixed symbols for decimals and grouping; the characters written come from FormatSettings, so
 * the main table runs under two settings. ScopedSeparators changes the separators of a settings
 * object, the host's by default, and its destructor puts the old ones back. Calls without settings
 * read the host's, so they follow whichever scope is innermost.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/text/numberformat.h"

using platform::text::floatToStr;
using platform::text::formatFloat;
using platform::text::FormatSettings;
using platform::text::hostFormats;
using platform::text::ScopedSeparators;

namespace {

const FormatSettings kBrazil = FormatSettings::brazilian();
const FormatSettings kPoint = FormatSettings::withDecimalPoint();

// One mask and value with the text expected under each pair of separators. The mask is the same
// for both, as its symbols do not depend on the settings.
struct MaskCase {
    const char* mask;
    double value;
    const char* brazil;  // decimal ',', thousands '.'
    const char* point;   // decimal '.', thousands ','
};

}  // namespace

TEST(FormatFloat, masksOfTheFiles_underBothDecimalSeparators) {
    // Zeros set a minimum width, not a maximum: 1234567890.5 keeps its ten digits under nine
    // zeros. The sign comes on top of that width and goes before literals too, hence -Total:5.
    // Halves round away from zero, so 6.5 gives 7, and a value that rounds to zero loses its sign.
    // Rounding works on decimal digits: 1.005 is stored slightly below that value, yet gives 1.01.
    // In 00.0e+000 two integer digits are kept, so 1234.5 becomes 12.3e+002.
    const MaskCase cases[] = {
        // Weight and volume of the fixed-width order file.
        {"000000000.000000", 1234.5, "000001234,500000", "000001234.500000"},
        {"000000000.000000", 0, "000000000,000000", "000000000.000000"},
        {"000000000.000000", 0.0000005, "000000000,000001", "000000000.000001"},
        {"000000000.000000", 1234567890.5, "1234567890,500000", "1234567890.500000"},
        {"000000000.000000", -12.5, "-000000012,500000", "-000000012.500000"},
        // Weight of the Roadnet order and item files.
        {",0.000", 1520.5, "1.520,500", "1,520.500"},
        {",0.000", 0.5, "0,500", "0.500"},
        {",0.000", 0, "0,000", "0.000"},
        {",0.000", -1520.5, "-1.520,500", "-1,520.500"},
        {",0.000", 1234567.8915, "1.234.567,892", "1,234,567.892"},
        {",0.000", 999999.9996, "1.000.000,000", "1,000,000.000"},
        // Display formats of the order lists.
        {"##,##0.00", 1234.5, "1.234,50", "1,234.50"},
        {"##,##0.00", 0.5, "0,50", "0.50"},
        {"##,##0.00", 1234567.125, "1.234.567,13", "1,234,567.13"},
        {"##,##0", 1234, "1.234", "1,234"},
        {"##,##0", 999.5, "1.000", "1,000"},
        {"##,##0", 12, "12", "12"},
        {"##,##0", 0, "0", "0"},
        // Footer of the inconsistency list.
        {"Total:,0", 1234, "Total:1.234", "Total:1,234"},
        {"Total:,0", 0, "Total:0", "Total:0"},
        {"Total:,0", 1234567, "Total:1.234.567", "Total:1,234,567"},
        {"Total:,0", -5, "-Total:5", "-Total:5"},
        // Plain masks.
        {"0.00", 12345, "12345,00", "12345.00"},
        {"0.00", -0.004, "0,00", "0.00"},
        {"#0", 0, "0", "0"},
        {"#0", 7.5, "8", "8"},
        {"0", 6.5, "7", "7"},
        {"0", -6.5, "-7", "-7"},
        {"0", 0.4, "0", "0"},
        {"0", -0.4, "0", "0"},
        {"#", 0, "", ""},
        {"#", 25, "25", "25"},
        {"0.0#", 1.5, "1,5", "1.5"},
        {"0.0#", 1.256, "1,26", "1.26"},
        {"0.0#", 1, "1,0", "1.0"},
        {"0.##", 1, "1", "1"},
        {".00", 0.5, ",50", ".50"},
        {".00", 12.5, "12,50", "12.50"},
        {"00-00", 1234, "12-34", "12-34"},
        {"00000", 42, "00042", "00042"},
        // Literals, quoted or not.
        {"\"R$ \"#,##0.00", 1234.5, "R$ 1.234,50", "R$ 1,234.50"},
        {"0.0' kg'", 12.46, "12,5 kg", "12.5 kg"},
        {"0.0\" ; \"0", 1.25, "1,2 ; 5", "1.2 ; 5"},  // the second 0 is a decimal
        // Rounding half away from zero, on the decimal digits of the value.
        {"0.000", 0.0005, "0,001", "0.001"},
        {"0.000", -0.0005, "-0,001", "-0.001"},
        {"0.000", 0.00049, "0,000", "0.000"},
        {"0.00", 1.005, "1,01", "1.01"},
        {"0.00", 2.675, "2,68", "2.68"},
        {"0.00", -2.675, "-2,68", "-2.68"},
        {"0.00", 0.125, "0,13", "0.13"},
        // Scientific notation.
        {"0.00E+00", 1234.5, "1,23E+03", "1.23E+03"},
        {"0.00E+00", 0.000123, "1,23E-04", "1.23E-04"},
        {"0.00E+00", 9.999, "1,00E+01", "1.00E+01"},
        {"0.0E-0", 1234.5, "1,2E3", "1.2E3"},
        {"00.0e+000", -1234.5, "-12,3e+002", "-12.3e+002"},
        // An empty mask writes the general form.
        {"", 1520.5, "1520,5", "1520.5"},
    };
    for (const MaskCase& c : cases) {
        // Masks repeat in the table, so the trace needs the value as well to tell which row
        // failed.
        SCOPED_TRACE(std::string(c.mask) + " with " + std::to_string(c.value));
        EXPECT_EQ(formatFloat(c.mask, c.value, kBrazil), c.brazil);
        EXPECT_EQ(formatFloat(c.mask, c.value, kPoint), c.point);
    }
}

TEST(FormatFloat, sections_chooseByTheSignAndZero) {
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    };
    // Sections stand for positive, negative and zero. The choice is made on the rounded value:
    // -0.001 under 0.00 becomes zero and takes the third section. A negative section of its own
    // receives the number without a sign, which is why (0.00) gives (5,00). With two sections zero
    // uses the first, and a fourth is ignored.
    const Case cases[] = {
        {"0.00;(0.00);\"zero\"", 5, "5,00"},
        {"0.00;(0.00);\"zero\"", -5, "(5,00)"},
        {"0.00;(0.00);\"zero\"", 0, "zero"},
        {"0.00;(0.00);\"zero\"", -0.001, "zero"},  // rounds to zero
        {"0.00;(0.00);\"zero\"", 0.004, "zero"},
        {"0.00;;\"zero\"", -5, "-5,00"},  // empty negative section: the first with a sign
        {"0.00;-0.00", 0, "0,00"},
        {"0.00;-0.00", -1.5, "-1,50"},
        {"#,##0;[#,##0]", -1234, "[1.234]"},
        {"0;0;0;ignored", 3, "3"},
        {"\"a;b\"0", 3, "a;b3"},  // a quoted ';' does not split
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " with " + std::to_string(c.value));
        EXPECT_EQ(formatFloat(c.mask, c.value, kBrazil), c.expected);
    }
}

TEST(FormatFloat, notANumberAndInfinity_haveTheirNames) {
    // These values have no digits to place, so the mask has no effect on the result.
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::quiet_NaN(), kBrazil), "NAN");
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::infinity(), kBrazil), "INF");
    EXPECT_EQ(formatFloat("0.00", -std::numeric_limits<double>::infinity(), kBrazil), "-INF");
}

TEST(FormatFloat, withoutSettings_usesTheHostsAndScopedSeparatorsRestoreThem) {
    // The expected texts below depend on these host settings. ASSERT ends the test at once, so a
    // wrong start is not reported as a series of formatting errors.
    ASSERT_EQ(hostFormats().decimalSeparator, ',');
    ASSERT_EQ(hostFormats().thousandSeparator, '.');
    EXPECT_EQ(formatFloat(",0.000", 1520.5), "1.520,500");
    {
        // With one argument the thousands separator stays '.', so both are points for a while and
        // 1520.5 under ,0.000 reads 1.520.500.
        ScopedSeparators point('.');
        EXPECT_EQ(formatFloat("000000000.000000", 1234.5), "000001234.500000");
        EXPECT_EQ(floatToStr(0.5), "0.5");
        // Only the decimal separator was asked for.
        EXPECT_EQ(formatFloat(",0.000", 1520.5), "1.520.500");
        {
            // The inner scope saves what the outer one set, so the scopes must end in reverse
            // order; blocks guarantee that.
            ScopedSeparators both(',', '\'');
            EXPECT_EQ(formatFloat(",0.000", 1520.5), "1'520,500");
        }
        EXPECT_EQ(hostFormats().thousandSeparator, '.');
    }
    EXPECT_EQ(formatFloat("000000000.000000", 1234.5), "000001234,500000");

    // Leaves the scope by an exception. The handler matters, because without one the stack might
    // not be unwound and the destructor might not run.
    try {
        ScopedSeparators point('.', ',');
        throw std::runtime_error("falha no meio da escrita");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(hostFormats().decimalSeparator, ',');
    EXPECT_EQ(hostFormats().thousandSeparator, '.');
}

TEST(ScopedSeparators, onOwnSettings_leavesTheHostsAlone) {
    FormatSettings mine = kBrazil;
    {
        // Works on the caller's object by reference, so mine must outlive the scope. The checks
        // after the block show that it gets its old separators back.
        ScopedSeparators point('.', ',', mine);
        EXPECT_EQ(formatFloat(",0.00", 1234.5, mine), "1,234.50");
        EXPECT_EQ(hostFormats().decimalSeparator, ',');
    }
    EXPECT_EQ(mine.decimalSeparator, ',');
    EXPECT_EQ(mine.thousandSeparator, '.');
}

TEST(FloatToStr, shortestDigitsWithTheSettingsSeparator) {
    struct Case {
        double value;
        const char* brazil;
        const char* point;
    };
    // At most 15 significant digits are written, which hides binary noise: 0.1 + 0.2 gives 0.3.
    // Plain notation holds up to 15 integer digits, and 1e15 with its 16 switches to E. On the
    // small side 0.00001 is still plain, while 0.0000099 becomes 9.9E-6. Negative zero is written
    // without its sign.
    const Case cases[] = {
        {1520.5, "1520,5", "1520.5"},
        {-0.25, "-0,25", "-0.25"},
        {12, "12", "12"},
        {0, "0", "0"},
        {-0.0, "0", "0"},
        {0.1 + 0.2, "0,3", "0.3"},
        {1.0 / 3.0, "0,333333333333333", "0.333333333333333"},
        {1234567.891, "1234567,891", "1234567.891"},
        {123456789012345, "123456789012345", "123456789012345"},
        {1e15, "1E15", "1E15"},
        {1e20, "1E20", "1E20"},
        {-1.5e-7, "-1,5E-7", "-1.5E-7"},
        {0.00001, "0,00001", "0.00001"},
        {0.000015, "0,000015", "0.000015"},
        {0.0000099, "9,9E-6", "9.9E-6"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(floatToStr(c.value, kBrazil), c.brazil);
        EXPECT_EQ(floatToStr(c.value, kPoint), c.point);
    }
}
