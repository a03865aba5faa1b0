/*
 * Exercises the workbook model in memory, without writing a file. Each test builds its own
 * Workbook, fills the sheets it gets by reference from addSheet, and reads them back through the
 * accessors or forEachCell. Together they pin down what counts as a used cell, which input is
 * refused with invalid_argument, and how long a sheet reference stays usable.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/sheet/workbook.h"

using platform::DateTime;
using platform::Value;
using platform::sheet::CellStyle;
using platform::sheet::Workbook;
using platform::sheet::Worksheet;

TEST(Worksheet, setValue_keepsEachKindAndStyle) {
    Workbook book;
    Worksheet& sheet = book.addSheet("Pedidos_xls");
    sheet.setValue(0, 0, Value(42));
    sheet.setValue(0, 1, Value(1520.5), CellStyle{"#,##0.00", false});
    sheet.setText(1, 0, "Documento", true);
    sheet.setValue(1, 1, Value(DateTime::fromParts(2025, 12, 14)), CellStyle{"dd/mm/yy", true});

    EXPECT_EQ(sheet.value(0, 0), Value(42));
    EXPECT_EQ(sheet.value(0, 1), Value(1520.5));
    EXPECT_EQ(sheet.style(0, 1), (CellStyle{"#,##0.00", false}));
    EXPECT_EQ(sheet.value(1, 0), Value("Documento"));
    EXPECT_TRUE(sheet.style(1, 0).bold);
    EXPECT_EQ(sheet.value(1, 1), Value(DateTime::fromParts(2025, 12, 14)));
    EXPECT_EQ(sheet.style(1, 1), (CellStyle{"dd/mm/yy", true}));
    // The counts are the last used index plus one, and reading a cell that was never set gives
    // null.
    EXPECT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.columnCount(), 2);
    EXPECT_TRUE(sheet.value(5, 5).isNull());
}

TEST(Worksheet, dateWithoutFormat_getsTheShortDateFormat) {
    Workbook book;
    Worksheet& sheet = book.addSheet("S");
    sheet.setValue(0, 0, Value(DateTime::fromParts(2025, 12, 14, 9, 5, 3)));
    // The style has bold but no format: the default format is filled in and bold must survive. The
    // cell above has a time of day and still gets the format without one.
    sheet.setValue(0, 1, Value(DateTime::fromParts(2025, 12, 14)), CellStyle{{}, true});
    EXPECT_EQ(sheet.style(0, 0).numberFormat, "dd/mm/yyyy");
    EXPECT_EQ(sheet.style(0, 1), (CellStyle{"dd/mm/yyyy", true}));
}

TEST(Worksheet, emptyTextAndNull_leaveTheCellEmptyUnlessStyled) {
    Workbook book;
    Worksheet& sheet = book.addSheet("S");
    sheet.setText(0, 0, "");
    sheet.setValue(0, 1, Value());
    EXPECT_EQ(sheet.rowCount(), 0);

    // Bold alone keeps the cell in use, though its value reads as null and not as empty text. Row
    // 2 makes the count 3.
    sheet.setText(2, 3, "", true);
    EXPECT_EQ(sheet.rowCount(), 3);
    EXPECT_TRUE(sheet.value(2, 3).isNull());
    EXPECT_TRUE(sheet.style(2, 3).bold);

    // Clearing the last cell drops the rows after the last one in use.
    sheet.setText(0, 0, "x");
    // Null with the default style removes the cell, bold included, so the extent shrinks from 3
    // rows and 4 columns to 1 and 1.
    sheet.setValue(2, 3, Value());
    EXPECT_EQ(sheet.rowCount(), 1);
    EXPECT_EQ(sheet.columnCount(), 1);
    int visited = 0;
    sheet.forEachCell([&](int row, int column, const Value& v, const CellStyle&) {
        ++visited;
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, 0);
        EXPECT_EQ(v, Value("x"));
    });
    // Without this count, the checks inside the callback would also pass if it were never called.
    EXPECT_EQ(visited, 1);
}

TEST(Worksheet, forEachCell_visitsRowByRowLeftToRight) {
    Workbook book;
    Worksheet& sheet = book.addSheet("S");
    // The cells are set out of order, and each value is its expected place in the visit.
    sheet.setValue(3, 1, Value(4));
    sheet.setValue(0, 2, Value(2));
    sheet.setValue(3, 0, Value(3));
    sheet.setValue(0, 0, Value(1));
    std::vector<std::int64_t> order;
    sheet.forEachCell(
        [&](int, int, const Value& v, const CellStyle&) { order.push_back(v.toInt()); });
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3, 4}));
}

TEST(Worksheet, badCells_areRefused) {
    Workbook book;
    Worksheet& sheet = book.addSheet("S");
    struct Case {
        const char* what;
        int row;
        int column;
        Value value;
    };
    // Rows and columns count from 0, so the maximum itself is the first index outside. The invalid
    // text ends in a lead byte whose second byte is missing.
    const Case cases[] = {
        {"negative row", -1, 0, Value(1)},
        {"negative column", 0, -1, Value(1)},
        {"row past the sheet", Worksheet::kMaxRows, 0, Value(1)},
        {"column past the sheet", 0, Worksheet::kMaxColumns, Value(1)},
        {"binary data", 0, 0, Value(platform::Bytes{1, 2})},
        {"invalid UTF-8", 0, 0, Value(std::string("ab\xC3"))},
        {"text too long", 0, 0, Value(std::string(Worksheet::kMaxTextLength + 1, 'a'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(sheet.setValue(c.row, c.column, c.value), std::invalid_argument);
    }
    // A refused value must leave no trace in the sheet.
    EXPECT_EQ(sheet.rowCount(), 0);
    // The longest text allowed counts characters, not bytes.
    EXPECT_NO_THROW(sheet.setText(0, 0, [] {
        std::string s;
        // "é" takes two bytes in UTF-8, so a limit counted in bytes would refuse this text at half
        // its length.
        for (std::size_t i = 0; i < Worksheet::kMaxTextLength; ++i) {
            s += "é";
        }
        return s;
    }()));
    EXPECT_THROW(sheet.setColumnWidth(0, -1), std::invalid_argument);
    // 255 is the widest column accepted, which makes 256 the first width outside.
    EXPECT_THROW(sheet.setColumnWidth(0, 256), std::invalid_argument);
    EXPECT_THROW(sheet.setColumnWidth(-1, 10), std::invalid_argument);
}

TEST(Workbook, sheetNames_followTheSpreadsheetRules) {
    struct Case {
        std::string name;
        bool accepted;
    };
    // The name of 30 letters plus "é" has 31 characters but 32 bytes, so the limit of 31 must
    // count characters.
    const Case cases[] = {
        {"Pedidos_xls", true},
        {"Relatório de Clientes", true},
        {std::string(31, 'a'), true},
        {std::string(30, 'a') + "é", true},
        {"", false},
        {std::string(32, 'a'), false},
        {"a/b", false},
        {"a\\b", false},
        {"a:b", false},
        {"a?b", false},
        {"a*b", false},
        {"[a]", false},
        {"'a", false},
        {"a'", false},
        {"PEDIDOS_XLS", false},  // same as the first, regardless of case
    };
    // All names go into one book, in order: the last case is refused because the first is already
    // there.
    Workbook book;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_EQ(book.addSheet(c.name).name(), c.name);
        } else {
            EXPECT_THROW(book.addSheet(c.name), std::invalid_argument);
        }
    }
    // Four names are accepted; a refused one must not leave a sheet behind.
    EXPECT_EQ(book.sheetCount(), 4u);
}

TEST(Workbook, sheetReferences_surviveAddingSheets) {
    Workbook book;
    Worksheet& first = book.addSheet("Primeira");
    // So many additions would make a contiguous array of sheets move its elements and leave the
    // first reference dangling.
    for (int i = 0; i < 50; ++i) {
        book.addSheet("S" + std::to_string(i));
    }
    first.setText(0, 0, "ainda aqui");
    // Read through the book, to show that the reference still reaches the book's own sheet.
    EXPECT_EQ(book.sheet(0).value(0, 0), Value("ainda aqui"));
}
