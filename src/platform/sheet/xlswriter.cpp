/*
 * Builds a BIFF8 workbook as one byte string in memory, wraps it in a compound document and hands
 * it to the file writer. Body collects the fields of a record, and Stream appends it behind its
 * type and length. The sheets are gone through before anything is written, to fill StringTable and
 * Styles, because those tables stand in the globals ahead of the sheets. Cells then refer to texts
 * and styles by index, so the tables must be written in the order in which their numbers were
 * given out. The sheets' offsets are filled in last, when each sheet's place is known.
 */
#include <QCoreApplication>
#include <QString>
#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/sheet/compoundfile.h"
#include "platform/sheet/fileoutput.h"
#include "platform/sheet/writers.h"
#include "platform/text/utf8.h"

namespace platform::sheet {

namespace {

// Record types.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodepage = 0x0042;
constexpr std::uint16_t kDatemode = 0x0022;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kBoundsheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kExtsst = 0x00FF;
constexpr std::uint16_t kDefcolwidth = 0x0055;
constexpr std::uint16_t kColinfo = 0x007D;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kLabelsst = 0x00FD;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kWindow2 = 0x023E;

// Largest record body; longer data goes on in CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;

// Numbers below this belong to built-in formats; the workbook's own codes count up from here.
constexpr std::uint16_t kFirstCustomFormat = 164;
// This and the next constant are positions in the sequence that writeXfs() writes: 15 style XFs (0
// to 14), the default cell XF (15), five more style XFs (16 to 20), then the cell styles from 21.
// A change there has to be made here too.
constexpr std::uint16_t kDefaultCellXf = 15;
constexpr std::uint16_t kFirstCellXf = 21;
constexpr std::size_t kMaxXfs = 4050;   // what Excel 97-2003 reads
constexpr std::uint16_t kBoldFont = 5;  // font index 4 does not exist in BIFF

// The body of one record under construction. Numbers are split by shifts and go out low byte first
// whatever the machine's byte order: u16(0x0809) appends 09 08.
class Body {
public:
    void u8(std::uint8_t v) { data_ += static_cast<char>(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // Copies the bit pattern instead of converting the value, then writes the low half first: 1.0
    // is 0x3FF0000000000000 and ends in the bytes F0 3F.
    void f64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u32(static_cast<std::uint32_t>(bits & 0xFFFFFFFF));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void utf16(std::u16string_view s) {
        for (char16_t c : s) {
            u16(static_cast<std::uint16_t>(c));
        }
    }
    // Byte count, 1-byte flags (uncompressed UTF-16LE), characters.
    void shortString(std::u16string_view s) {
        // One byte holds the count, so the text may have 255 UTF-16 units at most. The font name
        // and sheet names, limited to 31 characters, stay below that.
        u8(static_cast<std::uint8_t>(s.size()));
        u8(0x01);
        utf16(s);
    }
    // 2-byte count, flags, characters.
    void longString(std::u16string_view s) {
        u16(static_cast<std::uint16_t>(s.size()));
        u8(0x01);
        utf16(s);
    }
    std::size_t size() const { return data_.size(); }
    const std::string& str() const { return data_; }

private:
    std::string data_;
};

// A run of finished records. size() is also the offset at which the next record will start, which
// the string index and the sheet offsets rely on; data() lets callers patch or append bytes
// directly.
class Stream {
public:
    void record(std::uint16_t type, const Body& body) { record(type, body.str()); }
    void record(std::uint16_t type, std::string_view body) {
        // A longer body is an error of the calling code, not of the workbook: data that can grow
        // past the limit has to be split by the caller, as StringTable does.
        if (body.size() > kMaxRecordData) {
            throw std::logic_error("BIFF record longer than 8224 bytes");
        }
        Body header;
        header.u16(type);
        header.u16(static_cast<std::uint16_t>(body.size()));
        data_ += header.str();
        data_ += body;
    }
    std::size_t size() const { return data_.size(); }
    std::string& data() { return data_; }

private:
    std::string data_;
};

void bof(Stream& s, std::uint16_t kind) {
    Body b;
    b.u16(0x0600);  // BIFF8
    b.u16(kind);    // 0x0005 workbook globals, 0x0010 worksheet
    b.u16(0x0DBB);  // build
    b.u16(0x07CC);  // year
    b.u32(0);       // file history
    b.u32(0x0006);  // lowest version that can read all records
    s.record(kBof, b);
}

void font(Stream& s, bool bold) {
    Body b;
    b.u16(200);                // 10 points, in twips
    b.u16(bold ? 0x0001 : 0);  // the old bold flag, kept in step with the weight
    b.u16(0x7FFF);             // automatic colour
    b.u16(bold ? 700 : 400);
    b.u16(0);  // no super- or subscript
    b.u8(0);   // no underline
    b.u8(2);   // swiss family
    b.u8(0);   // ANSI character set
    b.u8(0);
    b.shortString(u"Arial");
    s.record(kFont, b);
}

void format(Stream& s, std::uint16_t index, std::string_view code) {
    Body b;
    b.u16(index);
    b.longString(text::toUtf16(code));
    s.record(kFormat, b);
}

// An XF record. Style XFs carry the "not used" flags of attributes they do
// not define; cell XFs the flags of attributes they set apart from Normal.
void xf(Stream& s, std::uint16_t fontIndex, std::uint16_t formatIndex, bool isStyle,
        std::uint8_t usedFlags) {
    Body b;
    b.u16(fontIndex);
    b.u16(formatIndex);
    b.u16(isStyle ? 0xFFF5 : 0x0001);  // locked; style XFs have no parent
    b.u8(0x20);                        // bottom aligned
    b.u8(0);                           // no rotation
    b.u8(0);                           // no indent
    b.u8(usedFlags);
    b.u32(0);       // no borders
    b.u32(0);       // no border colours, no fill
    b.u16(0x20C0);  // pattern colours: window text and window background
    s.record(kXf, b);
}

// The top bit marks a built-in style, which is named by a number instead of a text: XF 16 is
// written as 0x8010.
void style(Stream& s, std::uint16_t xfIndex, std::uint8_t builtIn) {
    Body b;
    b.u16(static_cast<std::uint16_t>(0x8000 | xfIndex));
    b.u8(builtIn);
    b.u8(0xFF);
    s.record(kStyle, b);
}

// Returns 0xFFFF for a code that is not in the table, which tells xfOf() to number it as a custom
// format. The date format dd/mm/yyyy is such a code.
std::uint16_t builtInFormat(const std::string& code) {
    static const std::map<std::string, std::uint16_t> known = {
        {"", 0},         {"General", 0}, {"0", 1},      {"0.00", 2},      {"#,##0", 3},
        {"#,##0.00", 4}, {"0%", 9},      {"0.00%", 10}, {"0.00E+00", 11}, {"@", 49},
    };
    const auto it = known.find(code);
    return it == known.end() ? 0xFFFF : it->second;
}

// The shared string table, written as SST with CONTINUE records, and the
// EXTSST index into it.
class StringTable {
public:
    // A repeated text gets its old index but still counts as a reference, since the table's head
    // states both totals. Adding a, b, a returns 0, 1, 0 and leaves three references to two
    // strings.
    std::uint32_t add(const std::string& text) {
        ++references_;
        const auto [it, added] =
            index_.try_emplace(text, static_cast<std::uint32_t>(order_.size()));
        if (added) {
            order_.push_back(text);
        }
        return it->second;
    }

    // Throws std::out_of_range for a text that was not added, so all texts must be collected
    // before the cells are written.
    std::uint32_t indexOf(const std::string& text) const { return index_.at(text); }

    // Appends SST (+ CONTINUE) and EXTSST to the stream.
    void write(Stream& stream) const {
        // The first body becomes the SST record and the others its CONTINUE records. They are all
        // laid out before the first is written.
        std::vector<std::string> bodies(1);
        Body head;
        head.u32(references_);
        head.u32(static_cast<std::uint32_t>(order_.size()));
        bodies[0] = head.str();
        struct Where {
            std::size_t body;
            std::size_t offset;
        };
        std::vector<Where> starts;
        starts.reserve(order_.size());
        // Measures the newest body at the time of the call, so it follows along when a body is
        // added.
        auto room = [&]() { return kMaxRecordData - bodies.back().size(); };
        for (const std::string& text : order_) {
            const std::u16string units = text::toUtf16(text);
            // The string's header and its first character stay together.
            if (room() < 3 + (units.empty() ? 0 : 2)) {
                // A record that begins with a whole string needs no encoding byte in front; only
                // one that resumes in the middle of a text does.
                bodies.emplace_back();
            }
            // Noted after a possible change of record and before the header is appended, so it
            // points at the string's header.
            starts.push_back({bodies.size() - 1, bodies.back().size()});
            Body header;
            header.u16(static_cast<std::uint16_t>(units.size()));
            header.u8(0x01);
            bodies.back() += header.str();
            std::size_t pos = 0;
            while (pos < units.size()) {
                // A unit takes two bytes. If the first string has 5000 units, 8224 - 8 - 3 = 8213
                // bytes are left for it: 4106 units go here and the other 894 into the next
                // record.
                std::size_t n = std::min(room() / 2, units.size() - pos);
                // Keep a surrogate pair within one record.
                if (n > 0 && pos + n < units.size() && units[pos + n - 1] >= 0xD800 &&
                    units[pos + n - 1] <= 0xDBFF) {
                    // This may leave nothing for the current record. The loop still advances,
                    // because the fresh record has room for 4111 units.
                    --n;
                }
                Body chars;
                chars.utf16(std::u16string_view(units).substr(pos, n));
                bodies.back() += chars.str();
                pos += n;
                if (pos < units.size()) {
                    // The characters go on in a CONTINUE record that restates
                    // their encoding.
                    bodies.emplace_back(1, '\x01');
                }
            }
        }
        // Offsets of the record headers within the stream, known only while the records are being
        // appended and needed for the index below.
        std::vector<std::size_t> recordStart(bodies.size());
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            recordStart[i] = stream.size();
            stream.record(i == 0 ? kSst : kContinue, bodies[i]);
        }
        // EXTSST: where every bucket's first string starts.
        const std::size_t perBucket = std::max<std::size_t>(8, (order_.size() + 127) / 128);
        // Buckets hold at least 8 strings, and there are at most 128 of them, which keeps this
        // body within one record. 2000 strings give 16 per bucket, so 125 entries of 8 bytes.
        Body ext;
        ext.u16(static_cast<std::uint16_t>(perBucket));
        for (std::size_t i = 0; i < starts.size(); i += perBucket) {
            // Counts from the start of the record, whose header takes 4 bytes. The first string
            // follows the 8-byte head of the table and so has offset 12.
            const std::size_t offsetInRecord = 4 + starts[i].offset;
            ext.u32(static_cast<std::uint32_t>(recordStart[starts[i].body] + offsetInRecord));
            ext.u16(static_cast<std::uint16_t>(offsetInRecord));
            ext.u16(0);
        }
        stream.record(kExtsst, ext);
    }

private:
    std::unordered_map<std::string, std::uint32_t> index_;
    std::vector<std::string> order_;
    std::uint32_t references_ = 0;
};

// Number formats and cell XFs of the whole workbook.
class Styles {
public:
    // Registers the styles of all cells up front, so that the format and XF tables are complete
    // when they are written. The later calls of xfOf() for the same cells only look up what was
    // numbered here.
    explicit Styles(const Workbook& book) {
        for (const Worksheet& sheet : book.sheets()) {
            sheet.forEachCell([&](int, int, const Value&, const CellStyle& style) { xfOf(style); });
        }
    }

    // The XF index of a cell style; styles are added on first sight.
    std::uint16_t xfOf(const CellStyle& style) {
        // Looks up by address, which avoids comparing format codes for every cell. This needs the
        // workbook to stay alive and unchanged from the constructor to the last cell.
        if (const auto hit = byStyle_.find(&style); hit != byStyle_.end()) {
            return hit->second;
        }
        std::uint16_t xf = kDefaultCellXf;
        if (!style.isDefault()) {
            std::uint16_t fmt = builtInFormat(style.numberFormat);
            if (fmt == 0xFFFF) {
                // The size is taken before the insertion, so the first custom code gets 164 and
                // the second 165, in step with its place in formatOrder_.
                const auto [it, added] = customFormats_.try_emplace(
                    style.numberFormat,
                    static_cast<std::uint16_t>(kFirstCustomFormat + customFormats_.size()));
                fmt = it->second;
                if (added) {
                    formatOrder_.push_back(style.numberFormat);
                }
            }
            if (kFirstCellXf + xfs_.size() >= kMaxXfs) {
                throw std::runtime_error(QCoreApplication::translate(
                                             "platform", "mais de %1 estilos de célula diferentes")
                                             .arg(kMaxXfs - kFirstCellXf)
                                             .toStdString());
            }
            // The key holds the format's number and not its code, so equal styles of different
            // sheets meet in one XF, as do the codes 0 and General when their numbers and weights
            // agree.
            const auto key = std::make_pair(fmt, style.bold);
            const auto [it, added] =
                xfs_.try_emplace(key, static_cast<std::uint16_t>(kFirstCellXf + xfs_.size()));
            if (added) {
                xfOrder_.push_back(key);
            }
            xf = it->second;
        }
        byStyle_.emplace(&style, xf);
        return xf;
    }

    // Custom codes are written in the order in which they were numbered, so the number computed
    // here is the one xfOf() gave.
    void writeFormats(Stream& s) const {
        // The accounting formats that the built-in styles below refer to.
        format(s, 0x29, R"f(_(* #,##0_);_(* \(#,##0\);_(* "-"_);_(@_))f");
        format(s, 0x2A, R"f(_("$"* #,##0_);_("$"* \(#,##0\);_("$"* "-"_);_(@_))f");
        format(s, 0x2B, R"f(_(* #,##0.00_);_(* \(#,##0.00\);_(* "-"??_);_(@_))f");
        format(s, 0x2C, R"f(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))f");
        for (std::size_t i = 0; i < formatOrder_.size(); ++i) {
            format(s, static_cast<std::uint16_t>(kFirstCustomFormat + i), formatOrder_[i]);
        }
    }

    // An XF record carries no index; its position is its index. Adding, dropping or moving one
    // shifts all that follow, along with kDefaultCellXf, kFirstCellXf and the style records in
    // workbookStream().
    void writeXfs(Stream& s) const {
        xf(s, 0, 0, true, 0x00);  // Normal
        for (std::uint16_t i = 1; i <= 14; ++i) {
            xf(s, i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, true, 0xF4);  // outline level styles
        }
        xf(s, 0, 0, false, 0x00);  // default cell format
        const std::uint16_t builtIn[5] = {0x2B, 0x29, 0x2C, 0x2A, 0x09};
        for (std::uint16_t fmt : builtIn) {
            xf(s, 1, fmt, true, 0xF8);  // Comma, Comma [0], Currency, Currency [0], Percent
        }
        for (const auto& [fmt, bold] : xfOrder_) {
            // 0x04 marks a number format other than General and 0x08 a font other than the default
            // one: bold with 0.00 gives 0x0C.
            xf(s, bold ? kBoldFont : 0, fmt, false,
               static_cast<std::uint8_t>((fmt ? 0x04 : 0) | (bold ? 0x08 : 0)));
        }
    }

private:
    std::unordered_map<const CellStyle*, std::uint16_t> byStyle_;
    std::map<std::string, std::uint16_t> customFormats_;
    // The maps are sorted by key, so this vector and xfOrder_ keep the order of numbering for the
    // writing.
    std::vector<std::string> formatOrder_;
    std::map<std::pair<std::uint16_t, bool>, std::uint16_t> xfs_;
    std::vector<std::pair<std::uint16_t, bool>> xfOrder_;
};

// The widths are sorted by column, so the last entry is the highest. It is checked separately
// because a width can be set for a column without cells; columns count from 0, so 256 is already
// too many.
void checkFits(const Worksheet& sheet) {
    const auto& widths = sheet.columnWidths();
    if (sheet.rowCount() > XlsWriter::kMaxRows || sheet.columnCount() > XlsWriter::kMaxColumns ||
        (!widths.empty() && widths.rbegin()->first >= XlsWriter::kMaxColumns)) {
        throw std::runtime_error(
            QCoreApplication::translate("platform",
                                        "a planilha '%1' passa de %2 linhas ou %3 colunas, mais do "
                                        "que um arquivo .xls comporta (o formato .xlsx comporta)")
                .arg(QString::fromStdString(sheet.name()))
                .arg(XlsWriter::kMaxRows)
                .arg(XlsWriter::kMaxColumns)
                .toStdString());
    }
}

// Cells are written in blocks of 32 rows: the block's ROW records, then its
// cell records.
class CellWriter {
public:
    // Keeps references, so all three must outlive the writer. The caller has to call flush() after
    // the last cell, as nothing else writes the last block.
    CellWriter(Stream& out, Styles& styles, const StringTable& strings)
        : out_(out), styles_(styles), strings_(strings) {}

    // Expects rows in ascending order and columns from left to right, as forEachCell() delivers
    // them: a row's span starts at its first cell and is extended by each later one.
    void cell(int row, int column, const Value& value, const CellStyle& style) {
        // Row 31 still belongs to block 0 and row 32 opens block 1. The initial -1 makes the first
        // cell flush an empty block, which writes nothing.
        if (row / 32 != block_) {
            flush();
            block_ = row / 32;
        }
        if (rows_.empty() || rows_.back().row != row) {
            rows_.push_back({row, column, column});
        }
        rows_.back().lastColumn = column;
        const std::uint16_t xfIndex = styles_.xfOf(style);
        Body b;
        b.u16(static_cast<std::uint16_t>(row));
        b.u16(static_cast<std::uint16_t>(column));
        b.u16(xfIndex);
        // Stays so for an empty cell that has a style; the record then ends after the XF index.
        std::uint16_t type = kBlank;
        switch (value.kind()) {
            case Value::Kind::Text:
                type = kLabelsst;
                b.u32(strings_.indexOf(value.toString()));
                break;
            case Value::Kind::Integer:
            case Value::Kind::Double:
            case Value::Kind::DateTime:
                // A date is stored as a plain number; only the number format of its XF makes it
                // show as a date.
                type = kNumber;
                b.f64(value.toDouble());
                break;
            default:
                break;
        }
        cells_.record(type, b);
    }

    // The cell records wait in a stream of their own because a ROW record needs the row's last
    // column, known only when the row is complete.
    void flush() {
        for (const RowSpan& r : rows_) {
            Body b;
            b.u16(static_cast<std::uint16_t>(r.row));
            b.u16(static_cast<std::uint16_t>(r.firstColumn));
            // One past the last column: cells in columns 2 to 5 are written as 2 and 6.
            b.u16(static_cast<std::uint16_t>(r.lastColumn + 1));
            b.u16(0x00FF);  // default height
            b.u16(0);
            b.u16(0);
            b.u16(0x0100);
            b.u16(kDefaultCellXf);
            out_.record(kRow, b);
        }
        out_.data() += cells_.data();
        cells_.data().clear();
        rows_.clear();
    }

private:
    struct RowSpan {
        int row;
        int firstColumn;
        int lastColumn;
    };
    Stream& out_;
    Styles& styles_;
    const StringTable& strings_;
    Stream cells_;
    std::vector<RowSpan> rows_;
    int block_ = -1;
};

void worksheet(Stream& s, const Worksheet& sheet, bool selected, Styles& styles,
               const StringTable& strings) {
    bof(s, 0x0010);
    {
        Body b;
        b.u16(8);
        s.record(kDefcolwidth, b);
    }
    for (const auto& [column, width] : sheet.columnWidths()) {
        Body b;
        // First and last column of the range that the record covers; here each record covers a
        // single column.
        b.u16(static_cast<std::uint16_t>(column));
        b.u16(static_cast<std::uint16_t>(column));
        b.u16(static_cast<std::uint16_t>(storedColumnWidth(width)));
        b.u16(kDefaultCellXf);
        b.u16(0);
        b.u16(0);
        s.record(kColinfo, b);
    }
    // -1 stands for no cell yet. For an empty sheet the additions below turn it into 0, so the
    // range is written as all zeros.
    int firstRow = -1, lastRow = -1, firstCol = -1, lastCol = -1;
    sheet.forEachCell([&](int row, int column, const Value&, const CellStyle&) {
        if (firstRow < 0) {
            firstRow = row;
        }
        lastRow = row;
        // Rows arrive in ascending order, but a later row may begin further left. Cells B3 and A5
        // give rows 2 to 5 and columns 0 to 2, the ends being one past the last.
        firstCol = firstCol < 0 ? column : std::min(firstCol, column);
        lastCol = std::max(lastCol, column);
    });
    {
        Body b;
        b.u32(firstRow < 0 ? 0 : static_cast<std::uint32_t>(firstRow));
        b.u32(static_cast<std::uint32_t>(lastRow + 1));
        b.u16(firstCol < 0 ? 0 : static_cast<std::uint16_t>(firstCol));
        b.u16(static_cast<std::uint16_t>(lastCol + 1));
        b.u16(0);
        s.record(kDimensions, b);
    }
    CellWriter cells(s, styles, strings);
    sheet.forEachCell([&](int row, int column, const Value& value, const CellStyle& style) {
        cells.cell(row, column, value, style);
    });
    cells.flush();
    {
        Body b;
        b.u16(selected ? 0x06B6 : 0x00B6);  // grid, headers, zeros, outline; selected sheet
        b.u16(0);                           // top row
        b.u16(0);                           // left column
        b.u16(0x40);                        // grid line colour: automatic
        b.u16(0);
        b.u16(0);  // zoom of page break preview: default
        b.u16(0);  // zoom of normal view: default
        b.u32(0);
        s.record(kWindow2, b);
    }
    s.record(kEof, std::string_view());
}

}  // namespace

std::string XlsWriter::workbookStream(const Workbook& book) {
    if (book.sheetCount() == 0) {
        throw std::runtime_error(semPlanilha());
    }
    StringTable strings;
    for (const Worksheet& sheet : book.sheets()) {
        // Has to pass before cells are written, because rows and columns are then cut to 16-bit
        // fields.
        checkFits(sheet);
        sheet.forEachCell([&](int, int, const Value& value, const CellStyle&) {
            if (value.kind() == Value::Kind::Text) {
                strings.add(value.toString());
            }
        });
    }
    Styles styles(book);

    Stream s;
    bof(s, 0x0005);
    {
        Body b;
        b.u16(1200);  // texts are UTF-16
        s.record(kCodepage, b);
    }
    {
        Body b;
        b.u16(0);
        b.u16(0);
        b.u16(0x4000);  // window size, in twips
        b.u16(0x2000);
        b.u16(0x0038);  // scroll bars and sheet tabs shown
        b.u16(0);       // first sheet active
        b.u16(0);       // first sheet tab shown
        b.u16(1);       // one sheet selected
        b.u16(600);     // tab bar width ratio
        s.record(kWindow1, b);
    }
    {
        Body b;
        b.u16(0);  // dates count from 1900
        s.record(kDatemode, b);
    }
    // These take the indexes 0 to 3. As the numbering skips 4, the fifth record is font 5, the
    // value of kBoldFont.
    for (int i = 0; i < 4; ++i) {
        font(s, false);
    }
    font(s, true);  // index 5
    styles.writeFormats(s);
    styles.writeXfs(s);
    // The XF numbers here and below are the positions at which writeXfs() puts the matching style
    // XFs.
    style(s, 0, 0);   // Normal
    style(s, 16, 3);  // Comma
    style(s, 17, 6);  // Comma [0]
    style(s, 18, 4);  // Currency
    style(s, 19, 7);  // Currency [0]
    style(s, 20, 5);  // Percent
    std::vector<std::size_t> sheetOffsetAt;
    for (const Worksheet& sheet : book.sheets()) {
        Body b;
        b.u32(0);  // stream offset of the sheet's BOF, set below
        b.u8(0);   // visible
        b.u8(0);   // worksheet
        b.shortString(text::toUtf16(sheet.name()));
        // Taken before the record is appended: 4 bytes of record header lie between the current
        // end and the offset field, the first in the body.
        sheetOffsetAt.push_back(s.size() + 4);
        s.record(kBoundsheet, b);
    }
    strings.write(s);
    s.record(kEof, std::string_view());

    for (std::size_t i = 0; i < book.sheetCount(); ++i) {
        // The sheet's BOF is the next record to be appended, so the current size is its offset.
        // The loop writes it low byte first over the zeros left in the globals.
        const auto offset = static_cast<std::uint32_t>(s.size());
        for (int k = 0; k < 4; ++k) {
            s.data()[sheetOffsetAt[i] + static_cast<std::size_t>(k)] =
                static_cast<char>((offset >> (8 * k)) & 0xFF);
        }
        worksheet(s, book.sheet(i), i == 0, styles, strings);
    }
    return std::move(s.data());
}

// The stream and the compound document are complete before the target is opened, so a workbook
// that does not fit the format leaves an existing file as it was. The caught error is raised again
// with the path in its text.
void XlsWriter::write(const Workbook& book, const std::filesystem::path& path) const {
    std::string stream;
    try {
        stream = workbookStream(book);
    } catch (const std::runtime_error& e) {
        failWriting(path, e.what());
    }
    writeWholeFile(path, compoundFile(u"Workbook", stream));
}

// Both formulas meet at 1 character, with 12 pixels. A width of 10 gives 70 + 5 = 75 pixels and so
// 2742; 0.5 gives 6 pixels and so 219. The widest column, 255, gives 65462 and still fits the
// 16-bit field of its record.
int storedColumnWidth(double characters) {
    if (characters <= 0.0) {
        return 0;
    }
    // Pixels of a column of the default font (7-pixel digits, 5 pixels of margin).
    const double pixels = characters < 1.0 ? std::floor(characters * 12.0 + 0.5)
                                           : std::floor(characters * 7.0 + 0.5) + 5.0;
    return static_cast<int>(pixels * 256.0 / 7.0);
}

}  // namespace platform::sheet
