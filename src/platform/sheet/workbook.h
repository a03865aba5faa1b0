#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/value.h"

namespace platform::sheet {

// Number format of date cells unless the caller gives another.
inline constexpr std::string_view kDateFormat = "dd/mm/yyyy";

// How a cell is shown. numberFormat is a spreadsheet number format code in
// its English form ("0.00", "#,##0", "dd/mm/yyyy"); empty means General.
struct CellStyle {
    std::string numberFormat;
    bool bold = false;

    bool isDefault() const { return numberFormat.empty() && !bold; }
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// One worksheet in memory. Rows and columns are counted from 0 (row 0 is the
// spreadsheet's row 1, column 0 its column A).
class Worksheet {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // Longest text a cell holds, in characters.
    static constexpr std::size_t kMaxTextLength = 32767;
    // Widest column, in characters.
    static constexpr double kMaxColumnWidth = 255.0;

    explicit Worksheet(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Sets a cell from a value of its own type: integers and floats become
    // numbers, texts (UTF-8) text cells, date-times numbers shown with the
    // style's number format, or kDateFormat when the style has none, so that
    // a date always reads back as a date. Null and the empty text leave the
    // cell empty (a styled blank when the style is not the default), as a
    // spreadsheet does. Throws std::invalid_argument for a position outside
    // the sheet, binary values, invalid UTF-8 and texts longer than
    // kMaxTextLength.
    void setValue(int row, int column, const Value& value, const CellStyle& style = {});
    void setText(int row, int column, std::string_view text, bool bold = false);
    void setNumber(int row, int column, double number, std::string_view numberFormat = {});
    void setDateTime(int row, int column, DateTime value,
                     std::string_view numberFormat = kDateFormat);

    // Width of a column in characters of the default font, the spreadsheet's
    // column-width unit (0 to kMaxColumnWidth).
    void setColumnWidth(int column, double characters);
    const std::map<int, double>& columnWidths() const { return widths_; }

    // The cell's value; Null when it is empty.
    const Value& value(int row, int column) const;
    const CellStyle& style(int row, int column) const;
    // One past the last row, and one past the last column, that hold a cell.
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int columnCount() const;

    // Calls f(row, column, value, style) for every cell that is not empty,
    // row by row, left to right.
    template <class F>
    void forEachCell(F&& f) const {
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const auto& row = rows_[r];
            for (std::size_t c = 0; c < row.size(); ++c) {
                const Cell& cell = row[c];
                if (!cell.value.isNull() || cell.style != 0) {
                    f(static_cast<int>(r), static_cast<int>(c), cell.value, styles_[cell.style]);
                }
            }
        }
    }

private:
    struct Cell {
        Value value;
        std::uint32_t style = 0;  // index into styles_
    };

    std::uint32_t styleIndex(const CellStyle& style);
    void store(int row, int column, Value value, const CellStyle& style);

    std::string name_;
    std::vector<std::vector<Cell>> rows_;
    std::vector<CellStyle> styles_{CellStyle{}};
    std::map<int, double> widths_;
};

// A workbook of worksheets in order.
class Workbook {
public:
    // Adds a sheet at the end. Names follow the spreadsheet's rules: 1 to 31
    // characters, none of : \ / ? * [ ], not starting or ending with an
    // apostrophe, unique regardless of case. Throws std::invalid_argument.
    // The reference stays valid while the workbook lives.
    Worksheet& addSheet(std::string name);

    std::size_t sheetCount() const { return sheets_.size(); }
    Worksheet& sheet(std::size_t index) { return sheets_.at(index); }
    const Worksheet& sheet(std::size_t index) const { return sheets_.at(index); }
    const std::deque<Worksheet>& sheets() const { return sheets_; }

private:
    std::deque<Worksheet> sheets_;
};

}  // namespace platform::sheet
