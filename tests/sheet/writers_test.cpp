/*
 * Builds workbook models in memory, writes them as .xls and .xlsx, and compares what separate
 * readers find in the files with the model itself. A second path takes the raw .xls stream, cuts
 * it into records and checks byte-level rules, with expected values again computed from the model
 * rather than typed in. Most tests share one sample workbook full of awkward data, which is
 * rebuilt on each call, so no state passes between tests. Failed writes are checked through their
 * exception text and, in some cases, through the absence of a file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sheet/writers.h"
#include "platform/text/utf8.h"
#include "sheet_readers.h"

using platform::DateTime;
using platform::Value;
using platform::sheet::CellStyle;
using platform::sheet::storedColumnWidth;
using platform::sheet::Workbook;
using platform::sheet::WorkbookWriter;
using platform::sheet::Worksheet;
using platform::sheet::XlsWriter;
using platform::sheet::XlsxWriter;
using sheettest::ReadBook;
using sheettest::ReadCell;
using sheettest::ScratchFolder;

namespace {

// Joins n copies of the bytes of s. A multi-byte UTF-8 character stays whole because s is copied
// as a unit; an n of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16

// Awkward data that both writers must carry: accents, characters beyond the
// basic plane, long texts, enough strings to overflow one record of the
// string table, integers, decimals, negatives, dates with and without time,
// a styled blank, sparse cells and three sheets, one of them empty.
Workbook sampleBook() {
    Workbook book;
    Worksheet& orders = book.addSheet("Pedidos_xls");
    const char* titles[] = {"Documento", "Nome",  "Dt Prevista de Operacao",
                            "Peso",      "Valor", "Observação"};
    // Column 6 gets no width at all, here or below, so the width check also shows that a writer
    // invents none for it.
    const double widths[] = {12, 7, 26, 7, 8, 19};
    for (int c = 0; c < 6; ++c) {
        orders.setColumnWidth(c, widths[c]);
        orders.setText(0, c, titles[c], true);
    }
    // Widths at the edges of the conversion: below one character, a fraction, and a very wide
    // column. They are stored as 219, 2340 and 65462, the figures that the column width test
    // expects.
    orders.setColumnWidth(7, 0.5);
    orders.setColumnWidth(8, 8.43);
    orders.setColumnWidth(9, 255);

    orders.setValue(1, 0, Value(123456));
    orders.setText(1, 1, "José D'Ávila & Cia.");
    orders.setDateTime(1, 2, DateTime::fromParts(2025, 12, 14));
    orders.setNumber(1, 3, 1520.5);
    orders.setNumber(1, 4, 1234.5, "#,##0.00");
    orders.setText(1, 5, "São Paulo – SP");

    orders.setValue(2, 0, Value(-42));
    orders.setText(2, 1, "Ñandú 東京 " + kEmoji);
    orders.setDateTime(2, 2, DateTime::fromParts(2025, 12, 14, 9, 5, 3), "dd/mm/yyyy hh:mm:ss");
    orders.setNumber(2, 3, -0.25, "0.000");
    orders.setNumber(2, 4, 0);
    orders.setText(2, 5, "");

    orders.setValue(3, 0, Value(1e15));
    orders.setText(3, 1, "  espaços  ");
    orders.setDateTime(3, 2, DateTime::fromParts(1999, 12, 31, 23, 59, 59));
    orders.setNumber(3, 3, 3.14159, "0.00");
    // A cell with no value but a bold style. It must survive as a blank cell, because the
    // comparison looks up each cell that the model visits.
    orders.setValue(3, 4, Value(), CellStyle{{}, true});

    // Fills rows 4 to 403 with distinct texts of about 49 characters. At two bytes a character
    // plus a 3-byte header, they take roughly 40,000 bytes, several times the 8224 that one record
    // may hold. Column 2 stays empty, which leaves a gap inside each row.
    for (int i = 0; i < 400; ++i) {
        const int row = 4 + i;
        orders.setValue(row, 0, Value(1000 + i));
        orders.setText(row, 1,
                       "Cliente " + std::to_string(i) + " - Rua das Flores, 120 - Centro - Ação");
        orders.setNumber(row, 3, i * 1.5);
    }
    // 10,000 characters, or 20,000 bytes in UTF-16, so this single string has to run across more
    // than two records.
    orders.setText(404, 1, repeat("ação ", 2000));
    // The leading "x" moves the surrogate pairs on by one 16-bit unit compared with the next
    // string, so the two strings put their pairs at different alignments. Each takes about 12,000
    // bytes and so cannot fit in one record.
    orders.setText(405, 0, "x" + repeat(kEmoji, 3000));
    orders.setText(405, 1, repeat(kEmoji, 3000));
    // Repeats the text of row 1. The string table must count one more reference but no new string.
    orders.setText(406, 1, "José D'Ávila & Cia.");  // the same text again
    // A lone cell far from the others: rows 407 to 499 have no cells, and the used range must
    // still reach row 500 and column 20.
    orders.setNumber(500, 20, 7.75);

    Worksheet& clients = book.addSheet("Clientes_xls");
    clients.setColumnWidth(0, 13);
    clients.setColumnWidth(1, 7);
    clients.setText(0, 0, "ID_Entrada", true);
    clients.setText(0, 1, "CNPJ", true);
    clients.setText(1, 0, "I");
    // Too large for 32 bits but below 2^53, so a double still holds it exactly and the .xls check
    // can demand equality.
    clients.setValue(1, 1, Value(12345678000190LL));

    // A sheet without cells, for which the used range must come out as all zeros.
    book.addSheet("Vazia");
    return book;
}

enum class Format { Xls, Xlsx };

// Holds what a reader found against the model the file was written from.
void expectMatchesModel(const Workbook& book, const ReadBook& read, Format format) {
    EXPECT_EQ(read.log, "");
    // Has to stop the function on a mismatch, since the loop indexes read.sheets by the model's
    // sheet number.
    ASSERT_EQ(read.sheets.size(), book.sheetCount());
    for (std::size_t i = 0; i < book.sheetCount(); ++i) {
        const Worksheet& sheet = book.sheet(i);
        const sheettest::ReadSheet& got = read.sheets[i];
        SCOPED_TRACE(sheet.name());
        EXPECT_EQ(got.name, sheet.name());
        std::size_t count = 0;
        sheet.forEachCell([&](int row, int column, const Value& value, const CellStyle& style) {
            ++count;
            SCOPED_TRACE("cell " + std::to_string(row) + "," + std::to_string(column));
            const auto it = got.cells.find({row, column});
            ASSERT_NE(it, got.cells.end());
            const ReadCell& cell = it->second;
            EXPECT_EQ(cell.bold, style.bold);
            // The model leaves the format empty where the readers report "General", so the two are
            // mapped onto each other before the comparison.
            EXPECT_EQ(cell.format, style.numberFormat.empty() ? "General" : style.numberFormat);
            // The .xlsx library writes 16 significant digits.
            const double tolerance =
                format == Format::Xls ||
                        !(value.isNumber() || value.kind() == Value::Kind::DateTime)
                    ? 0.0
                    : 1e-15 * std::max(1.0, std::fabs(value.toDouble()));
            switch (value.kind()) {
                case Value::Kind::Text:
                    EXPECT_EQ(cell.kind, ReadCell::Kind::Text);
                    EXPECT_EQ(cell.text, value.toString());
                    break;
                case Value::Kind::Integer:
                case Value::Kind::Double:
                    EXPECT_EQ(cell.kind, ReadCell::Kind::Number);
                    // With a tolerance of 0, as for .xls, this demands the same double. For .xlsx
                    // the tolerance grows with the value but never drops below 1e-15: 1520.5
                    // allows about 1.5e-12, while -0.25 allows 1e-15.
                    EXPECT_NEAR(cell.number, value.toDouble(), tolerance);
                    break;
                case Value::Kind::DateTime: {
                    // A date is stored as a serial number in both formats, so the number is
                    // compared first. The .xls reader also yields a date split into its parts; the
                    // .xlsx reader reports a plain number, and there the format code compared
                    // above is what marks it as a date.
                    EXPECT_NEAR(cell.number, value.toDouble(), tolerance);
                    if (format == Format::Xls) {
                        EXPECT_EQ(cell.kind, ReadCell::Kind::Date);
                        const auto p = value.toDateTime().parts();
                        EXPECT_EQ(cell.date, (std::vector<int>{p.year, p.month, p.day, p.hour,
                                                               p.minute, p.second}));
                    } else {
                        EXPECT_EQ(cell.kind, ReadCell::Kind::Number);
                    }
                    break;
                }
                default:
                    EXPECT_EQ(cell.kind, ReadCell::Kind::Blank);
                    break;
            }
        });
        // Each model cell has already been looked up, so equal totals mean that the file holds no
        // cell beyond those of the model.
        EXPECT_EQ(got.cells.size(), count) << "cells that the model does not have";
        // The model keeps widths in characters and the readers give 1/256 characters, so the
        // model's side is converted first. Comparing whole maps also catches a width written for a
        // column that has none.
        std::map<int, int> widths;
        for (const auto& [column, width] : sheet.columnWidths()) {
            widths[column] = storedColumnWidth(width);
        }
        EXPECT_EQ(got.widths, widths);
    }
}

// One record of an .xls stream. The offset is that of its 4-byte header, counted from the start of
// the stream, and the body leaves the header out; sheet offsets and string index entries are
// checked against these offsets.
struct Record {
    std::uint16_t type;
    std::size_t offset;
    std::string body;
};

// Reads a little-endian 16-bit number. The casts to unsigned char matter where char is signed: a
// byte such as 0xD0 would otherwise extend its sign and spoil the high half. The caller must make
// sure that two bytes exist at the position.
std::uint16_t u16At(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// The low half comes first. The high half is widened to 32 unsigned bits before the shift, so a
// set top bit does not land in the sign of an int.
std::uint32_t u32At(const std::string& b, std::size_t at) {
    return u16At(b, at) | static_cast<std::uint32_t>(u16At(b, at + 2)) << 16;
}

// Cuts the stream into records: two bytes of type, two of body length, then the body. A record at
// offset 0 with a length of 16 puts the next header at 20. On a length that runs past the end it
// reports a failure and returns the records read so far.
std::vector<Record> records(const std::string& stream) {
    std::vector<Record> out;
    std::size_t at = 0;
    while (at + 4 <= stream.size()) {
        const std::uint16_t type = u16At(stream, at);
        const std::uint16_t length = u16At(stream, at + 2);
        if (at + 4 + length > stream.size()) {
            ADD_FAILURE() << "record at " << at << " runs past the stream";
            break;
        }
        out.push_back({type, at, stream.substr(at + 4, length)});
        at += 4 + length;
    }
    // Also catches one to three stray bytes at the end, which are too few for a header and so end
    // the loop quietly.
    EXPECT_EQ(at, stream.size());
    return out;
}

// Reads the string table as a strict reader would: every string's header
// and first character in one record, characters never split, and a string
// that goes on in a CONTINUE record restating its encoding there.
std::vector<std::u16string> strictStringTable(const std::vector<Record>& recs) {
    std::size_t k = 0;
    while (k < recs.size() && recs[k].type != 0x00FC) {
        ++k;
    }
    if (k == recs.size()) {
        ADD_FAILURE() << "no SST";
        return {};
    }
    // The table starts with two 32-bit counts: all references at 0, distinct strings at 4. The
    // second says how many strings to read, and the strings begin after both, at 8.
    const std::uint32_t count = u32At(recs[k].body, 4);
    const std::string* body = &recs[k].body;
    std::size_t pos = 8;
    // Moves k, body and pos together to the next record, which must be a CONTINUE (0x003C).
    // Position 0 is right between strings; in the middle of a string the caller must still step
    // over the encoding byte.
    auto nextRecord = [&]() -> bool {
        ++k;
        if (k >= recs.size() || recs[k].type != 0x003C) {
            ADD_FAILURE() << "string table ends early";
            return false;
        }
        body = &recs[k].body;
        pos = 0;
        return true;
    };
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < count; ++i) {
        // When a record ends exactly between two strings, the next one opens with a string header,
        // not with an encoding byte.
        if (pos == body->size() && !nextRecord()) {
            return out;
        }
        // The header is 3 bytes: a 16-bit length in UTF-16 units and a flag byte, where 0x01 means
        // two bytes per character.
        if (body->size() - pos < 3) {
            ADD_FAILURE() << "header of string " << i << " split between records";
            return out;
        }
        const std::uint16_t length = u16At(*body, pos);
        EXPECT_EQ((*body)[pos + 2], 0x01) << "string " << i;
        pos += 3;
        // An empty string has no first character, so its header may be the last thing in a record.
        if (length > 0 && body->size() - pos < 2) {
            ADD_FAILURE() << "string " << i << " has its header apart from its first character";
            return out;
        }
        std::u16string text;
        while (text.size() < length) {
            if (pos == body->size()) {
                if (!nextRecord()) {
                    return out;
                }
                // A string that goes on in a new record finds its encoding byte repeated there,
                // and its characters start at 1.
                EXPECT_EQ((*body)[0], 0x01) << "continuation of string " << i;
                pos = 1;
            }
            // An odd number of bytes left is wrong only if the string needs more characters than
            // fit whole. With 5 bytes left and 3 characters missing, 5 / 2 = 2 is less than 3, so
            // one would be cut in half. With 2 missing, the fifth byte belongs to what follows the
            // string. This also keeps the read below inside the record.
            if ((body->size() - pos) % 2 != 0 && (body->size() - pos) / 2 < length - text.size()) {
                ADD_FAILURE() << "a character of string " << i << " split between records";
                return out;
            }
            text += static_cast<char16_t>(u16At(*body, pos));
            pos += 2;
        }
        out.push_back(text);
    }
    EXPECT_EQ(pos, body->size()) << "bytes after the last string";
    return out;
}

// Passes only if the write throws a std::runtime_error whose text holds both the path and the
// reason. An exception of another type is not caught here and fails the test by leaving it.
void expectWriteFails(const WorkbookWriter& writer, const Workbook& book,
                      const std::filesystem::path& path, const std::string& reason) {
    try {
        writer.write(book, path);
        ADD_FAILURE() << "writing " << path << " did not fail";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

}  // namespace

TEST(XlsWriter, sampleBook_readsBackCellByCellThroughXlrd) {
    ScratchFolder scratch;
    const Workbook book = sampleBook();
    const auto path = scratch / "PED14122025_090503.xls";
    XlsWriter().write(book, path);
    expectMatchesModel(book, sheettest::readXls(path), Format::Xls);
}

TEST(XlsxWriter, sampleBook_readsBackCellByCellFromItsParts) {
    ScratchFolder scratch;
    const Workbook book = sampleBook();
    const auto path = scratch / "grid.xlsx";
    XlsxWriter().write(book, path);
    expectMatchesModel(book, sheettest::readXlsx(path), Format::Xlsx);
}

TEST(XlsWriter, fileHoldsExactlyTheWorkbookStream) {
    ScratchFolder scratch;
    const Workbook book = sampleBook();
    const auto path = scratch / "book.xls";
    XlsWriter().write(book, path);
    const std::string stream = XlsWriter::workbookStream(book);
    // A shorter stream is padded up to 4096 bytes in the file, so the exact comparison below needs
    // one above that size.
    ASSERT_GT(stream.size(), 4096u);
    EXPECT_TRUE(sheettest::extractWorkbookStream(path, scratch.path()) == stream);
}

TEST(XlsWriter, smallWorkbook_isPaddedAfterItsLastRecord) {
    ScratchFolder scratch;
    Workbook book;
    book.addSheet("Pedidos_xls").setText(0, 0, "Documento", true);
    const auto path = scratch / "small.xls";
    XlsWriter().write(book, path);
    const std::string stream = XlsWriter::workbookStream(book);
    ASSERT_LT(stream.size(), 4096u);
    const std::string back = sheettest::extractWorkbookStream(path, scratch.path());
    ASSERT_EQ(back.size(), 4096u);
    EXPECT_TRUE(back.substr(0, stream.size()) == stream);
    // From the end of the real stream onwards, nothing but zero bytes may follow.
    EXPECT_EQ(back.find_first_not_of('\0', stream.size()), std::string::npos);
    // The zeros after the last record must not disturb a reader either, so the padded file is read
    // back as a whole.
    expectMatchesModel(book, sheettest::readXls(path), Format::Xls);
}

// Rules of the record format that a lenient reader would not notice.
TEST(XlsWriter, records_keepTheFormatsLimits) {
    const Workbook book = sampleBook();
    const std::string stream = XlsWriter::workbookStream(book);
    const std::vector<Record> recs = records(stream);
    ASSERT_FALSE(recs.empty());

    // A record body may hold at most 8224 bytes; longer data has to go on in CONTINUE records.
    for (const Record& r : recs) {
        EXPECT_LE(r.body.size(), 8224u) << "record " << std::hex << r.type;
    }
    // The stream opens with a BOF record whose type field, 0x0005, marks the workbook-wide part,
    // and it closes with an EOF record (0x000A).
    ASSERT_EQ(recs.front().type, 0x0809);
    EXPECT_EQ(u16At(recs.front().body, 2), 0x0005);
    EXPECT_EQ(recs.back().type, 0x000A);

    // Every sheet's offset points at a worksheet BOF; its DIMENSIONS match the model.
    std::map<std::size_t, std::size_t> recordAt;
    // Maps header offsets to record indexes, so an offset that points into the middle of a record
    // is simply not found.
    for (std::size_t i = 0; i < recs.size(); ++i) {
        recordAt[recs[i].offset] = i;
    }
    std::size_t sheetIndex = 0;
    for (const Record& r : recs) {
        // 0x0085 is BOUNDSHEET, one for each sheet in workbook order: the offset of the sheet's
        // BOF at 0 and the length of its name at 6, counted in UTF-16 units.
        if (r.type != 0x0085) {
            continue;
        }
        const Worksheet& sheet = book.sheet(sheetIndex++);
        const auto it = recordAt.find(u32At(r.body, 0));
        ASSERT_NE(it, recordAt.end()) << sheet.name();
        ASSERT_EQ(recs[it->second].type, 0x0809);
        EXPECT_EQ(u16At(recs[it->second].body, 2), 0x0010);
        const std::u16string name = platform::text::toUtf16(sheet.name());
        EXPECT_EQ(static_cast<unsigned char>(r.body[6]), name.size());
        // These starting values stand for a sheet without cells: firstCol begins above any real
        // column so that std::min can lower it, and the -1 values turn into 0 in the checks below.
        int firstRow = -1, lastRow = -1, firstCol = 1 << 20, lastCol = -1;
        sheet.forEachCell([&](int row, int column, const Value&, const CellStyle&) {
            // Relies on forEachCell visiting rows in ascending order, so the first row seen is the
            // lowest and the latest is the highest. Columns start again with each row and need min
            // and max.
            firstRow = firstRow < 0 ? row : firstRow;
            lastRow = row;
            firstCol = std::min(firstCol, column);
            lastCol = std::max(lastCol, column);
        });
        std::size_t k = it->second;
        while (recs[k].type != 0x0200) {
            ++k;
        }
        // DIMENSIONS stores the first row and column and one past the last. The first sample sheet
        // gives rows 0 and 501 and columns 0 and 21; the empty sheet gives 0 in all four.
        EXPECT_EQ(u32At(recs[k].body, 0), static_cast<std::uint32_t>(std::max(firstRow, 0)));
        EXPECT_EQ(u32At(recs[k].body, 4), static_cast<std::uint32_t>(lastRow + 1));
        EXPECT_EQ(u16At(recs[k].body, 8), lastCol < 0 ? 0 : firstCol);
        EXPECT_EQ(u16At(recs[k].body, 10), lastCol + 1);
    }
    EXPECT_EQ(sheetIndex, book.sheetCount());

    // ROW records span the columns of their cells (first sheet).
    std::map<int, std::pair<int, int>> spans;
    // try_emplace keeps the first column of a row, and each later cell moves the end to one past
    // itself, which needs columns in ascending order. Row 4 has cells in columns 0, 1 and 3 and
    // gives {0, 4}; row 500 gives {20, 21}.
    book.sheet(0).forEachCell([&](int row, int column, const Value&, const CellStyle&) {
        auto [it, added] = spans.try_emplace(row, column, column + 1);
        it->second.second = column + 1;
    });
    std::map<int, std::pair<int, int>> rowRecords;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        if (recs[i].type == 0x0208) {
            rowRecords[u16At(recs[i].body, 0)] = {u16At(recs[i].body, 2), u16At(recs[i].body, 4)};
        }
        // The workbook-wide part ends with an EOF too, before any ROW record. Waiting until rows
        // have been collected skips that one and stops at the end of the first sheet.
        if (recs[i].type == 0x000A && !rowRecords.empty()) {
            break;  // end of the first sheet
        }
    }
    EXPECT_EQ(rowRecords, spans);

    // The string table: its counts, its CONTINUE records, and the index of
    // EXTSST pointing at the strings' headers.
    std::vector<std::string> unique;
    // Tells whether a text is new, while the vector keeps the order of first appearance over all
    // sheets, which is the order that the table must have.
    std::set<std::string> seen;
    std::uint32_t references = 0;
    for (const Worksheet& sheet : book.sheets()) {
        sheet.forEachCell([&](int, int, const Value& v, const CellStyle&) {
            if (v.kind() == Value::Kind::Text) {
                ++references;
                if (seen.insert(v.toString()).second) {
                    unique.push_back(v.toString());
                }
            }
        });
    }
    std::size_t sst = 0;
    while (recs[sst].type != 0x00FC) {
        ++sst;
    }
    EXPECT_EQ(u32At(recs[sst].body, 0), references);
    EXPECT_EQ(u32At(recs[sst].body, 4), unique.size());
    std::size_t continues = 0;
    std::size_t k = sst + 1;
    while (recs[k].type == 0x003C) {
        ++continues;
        ++k;
    }
    // The sample's strings take over 80,000 bytes in UTF-16, so the table must spread well past
    // five further records.
    EXPECT_GE(continues, 5u);
    std::vector<std::u16string> expectedStrings;
    for (const std::string& u : unique) {
        expectedStrings.push_back(platform::text::toUtf16(u));
    }
    EXPECT_TRUE(strictStringTable(recs) == expectedStrings);
    ASSERT_EQ(recs[k].type, 0x00FF);
    const std::string& ext = recs[k].body;
    const std::uint16_t perBucket = u16At(ext, 0);
    EXPECT_GE(perBucket, 8);
    // Rounds up so that a last, partly filled bucket counts: 20 strings in buckets of 8 need 3,
    // and the record is then 2 + 8 * 3 = 26 bytes long.
    const std::size_t buckets = (unique.size() + perBucket - 1) / perBucket;
    ASSERT_EQ(ext.size(), 2 + 8 * buckets);
    for (std::size_t b = 0; b < buckets; ++b) {
        SCOPED_TRACE("bucket " + std::to_string(b));
        const std::uint32_t at = u32At(ext, 2 + 8 * b);
        const std::uint16_t inRecord = u16At(ext, 6 + 8 * b);
        // The second number of an entry is counted from the record's header, not from its body, so
        // subtracting it must land on the start of a record. The first string lies at 12: 4 bytes
        // of header and 8 of counts.
        ASSERT_TRUE(recordAt.count(at - inRecord));
        const std::string& first = unique[b * perBucket];
        EXPECT_EQ(u16At(stream, at), platform::text::toUtf16(first).size());
        EXPECT_EQ(stream[at + 2], 0x01);
    }
}

// A first string of 4104, 4105 or 4106 characters leaves 5, 3 or 1 bytes in
// the first record: room for the next header and a character, for the
// header only, or not even for the header.
TEST(XlsWriter, stringTable_neverSplitsAHeaderFromItsFirstCharacter) {
    // The first record has 8224 - 8 - 3 = 8213 bytes for the characters of the first string. That
    // is enough for 4106 of them, so 4107 pushes a single character into a CONTINUE record, and
    // 8200 leaves 4094 for it.
    for (int length : {4104, 4105, 4106, 4107, 8200}) {
        SCOPED_TRACE(length);
        Workbook book;
        Worksheet& sheet = book.addSheet("S");
        // "á" is two bytes in UTF-8 but one UTF-16 unit, so the length counts stored characters.
        const std::string first = repeat("á", length);
        sheet.setText(0, 0, first);
        sheet.setText(1, 0, "abc");
        sheet.setText(2, 0, "z");
        const std::vector<std::u16string> strings =
            strictStringTable(records(XlsWriter::workbookStream(book)));
        EXPECT_EQ(strings,
                  (std::vector<std::u16string>{platform::text::toUtf16(first), u"abc", u"z"}));
    }
}

TEST(WorkbookWriters, columnWidth_isStoredOnTheDefaultFontsPixelGrid) {
    // (characters * 7 pixels + 5 pixels of margin) / 7 pixels, in 1/256.
    struct Case {
        double characters;
        int stored;
    };
    // The result is cut, not rounded: 12 characters give (84 + 5) / 7 * 256 = 3254.86, stored as
    // 3254. Below one character the margin shrinks in proportion: 0.5 takes half of the 12 pixels
    // of one character, and 6 / 7 * 256 = 219.4 gives 219. A width of 0 stays 0.
    const Case cases[] = {{12, 3254}, {8.43, 2340}, {26, 6838},  {1, 438},
                          {0.5, 219}, {0, 0},       {255, 65462}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        EXPECT_EQ(storedColumnWidth(c.characters), c.stored);
    }
}

TEST(WorkbookWriters, existingFile_isReplaced) {
    ScratchFolder scratch;
    Workbook small;
    small.addSheet("Clientes_xls").setText(0, 0, "ID_Entrada", true);
    const XlsWriter xls;
    const XlsxWriter xlsx;
    for (const WorkbookWriter* writer :
         {static_cast<const WorkbookWriter*>(&xls), static_cast<const WorkbookWriter*>(&xlsx)}) {
        const auto path = scratch / (writer == &xls ? "book.xls" : "book.xlsx");
        // The large book goes first, so that anything left of it after the second write would show
        // up in the comparison with the small one.
        writer->write(sampleBook(), path);
        writer->write(small, path);
        const ReadBook read = writer == &xls ? sheettest::readXls(path) : sheettest::readXlsx(path);
        expectMatchesModel(small, read, writer == &xls ? Format::Xls : Format::Xlsx);
    }
}

TEST(WorkbookWriters, unwritablePath_raisesErrorNamingThePath) {
    ScratchFolder scratch;
    const Workbook book = sampleBook();
    const XlsWriter xls;
    const XlsxWriter xlsx;
    for (const WorkbookWriter* writer :
         {static_cast<const WorkbookWriter*>(&xls), static_cast<const WorkbookWriter*>(&xlsx)}) {
        SCOPED_TRACE(writer == &xls ? "xls" : "xlsx");
        // The planner reads why in the module's words, with the path.
        expectWriteFails(*writer, book, scratch / "pasta que não existe" / "PED.xls",
                         "Não foi possível gravar \"" +
                             (scratch / "pasta que não existe" / "PED.xls").string() +
                             "\": arquivo ou pasta inexistente");
        // Both writers go through the same scratch folder. In the second round the folder already
        // exists, which create_directory accepts without an error, and the temporary ofstream
        // below writes its file again and closes it at once.
        std::filesystem::create_directory(scratch / "pasta.xls");
        expectWriteFails(*writer, book, scratch / "pasta.xls", "é uma pasta");
        std::ofstream(scratch / "arquivo") << "x";
        expectWriteFails(*writer, book, scratch / "arquivo" / "PED.xls",
                         "parte do caminho não é uma pasta");
        expectWriteFails(*writer, Workbook(), scratch / "vazio.xls",
                         "a pasta de trabalho não tem planilha");
        // A workbook without sheets must be refused without leaving an empty or partial file
        // behind.
        EXPECT_FALSE(std::filesystem::exists(scratch / "vazio.xls"));
    }
}

TEST(XlsWriter, sheetBeyondTheFormatsRows_isRefusedWhileXlsxTakesIt) {
    ScratchFolder scratch;
    Workbook book;
    Worksheet& sheet = book.addSheet("Grande");
    sheet.setText(0, 0, "início");
    // Rows count from 0, so the index equal to the limit is the first row that does not fit.
    sheet.setNumber(XlsWriter::kMaxRows, 0, 1.5);
    expectWriteFails(XlsWriter(), book, scratch / "grande.xls", "65536");
    EXPECT_FALSE(std::filesystem::exists(scratch / "grande.xls"));

    // The same model must pass unchanged through the other writer, which shows that the limit
    // belongs to .xls and not to the model.
    XlsxWriter().write(book, scratch / "grande.xlsx");
    expectMatchesModel(book, sheettest::readXlsx(scratch / "grande.xlsx"), Format::Xlsx);

    Workbook wide;
    // The column limit works in the same way: index kMaxColumns is the first one outside, and the
    // message must name the limit.
    wide.addSheet("Larga").setNumber(0, XlsWriter::kMaxColumns, 1);
    expectWriteFails(XlsWriter(), wide, scratch / "larga.xls", "256");
}
