/*
 * Keeps worksheet cells in memory as rows of varying length and checks positions and contents
 * before storing them. The typed setters build a CellStyle and go through setValue, which
 * validates the value and hands it to store. A cell holds its value and an index into the sheet's
 * style list, so equal styles share one entry. Entry 0 is the default style, and a Null value with
 * style 0 means an empty cell. A workbook gains its sheets through addSheet, which enforces the
 * naming rules.
 */
#include "platform/sheet/workbook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "platform/text/utf8.h"

namespace platform::sheet {

namespace {

void checkPosition(int row, int column) {
    if (row < 0 || row >= Worksheet::kMaxRows || column < 0 || column >= Worksheet::kMaxColumns) {
        throw std::invalid_argument("cell (" + std::to_string(row) + ", " + std::to_string(column) +
                                    ") is outside the worksheet");
    }
}

// Folds case byte by byte in the current C locale. The lambda takes unsigned char because
// std::tolower is undefined for negative values other than EOF, which bytes of multi-byte UTF-8
// can be as plain char.
std::string folded(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// Finds an equal style by linear search or appends it. Entries are not removed when cells stop
// using them, so indices held by other cells stay valid.
std::uint32_t Worksheet::styleIndex(const CellStyle& style) {
    const auto it = std::find(styles_.begin(), styles_.end(), style);
    if (it != styles_.end()) {
        return static_cast<std::uint32_t>(it - styles_.begin());
    }
    styles_.push_back(style);
    return static_cast<std::uint32_t>(styles_.size() - 1);
}

void Worksheet::store(int row, int column, Value value, const CellStyle& style) {
    const std::uint32_t s = styleIndex(style);
    if (value.isNull() && s == 0) {
        // Clearing: drop the cell, and trailing empty rows.
        if (row < rowCount() && column < static_cast<int>(rows_[row].size())) {
            rows_[row][column] = Cell{};
            auto& cells = rows_[row];
            // Keeps the last cell of a row non-empty, which columnCount() relies on when it takes
            // row lengths as extents.
            while (!cells.empty() && cells.back().value.isNull() && cells.back().style == 0) {
                cells.pop_back();
            }
            // Rows in the middle may be empty, so dropping the last can expose more. With cells
            // only at (0, 0) and (5, 2), clearing (5, 2) empties row 5 and then drops rows 5 to 1,
            // leaving rowCount() at 1.
            while (!rows_.empty() && rows_.back().empty()) {
                rows_.pop_back();
            }
        }
        return;
    }
    if (row >= rowCount()) {
        rows_.resize(static_cast<std::size_t>(row) + 1);
    }
    // Taken only after the resize above, which may move the rows.
    auto& cells = rows_[row];
    if (column >= static_cast<int>(cells.size())) {
        cells.resize(static_cast<std::size_t>(column) + 1);
    }
    cells[column] = Cell{std::move(value), s};
}

void Worksheet::setValue(int row, int column, const Value& value, const CellStyle& style) {
    checkPosition(row, column);
    switch (value.kind()) {
        case Value::Kind::Null:
            store(row, column, Value(), style);
            return;
        case Value::Kind::Integer:
        case Value::Kind::Double:
            store(row, column, value, style);
            return;
        case Value::Kind::DateTime: {
            CellStyle dated = style;
            if (dated.numberFormat.empty()) {
                dated.numberFormat = kDateFormat;
            }
            store(row, column, value, dated);
            return;
        }
        case Value::Kind::Text: {
            const std::string text = value.toString();
            if (const auto bad = text::invalidUtf8Offset(text); bad != std::string::npos) {
                throw std::invalid_argument("text of cell (" + std::to_string(row) + ", " +
                                            std::to_string(column) +
                                            ") is not valid UTF-8 at byte " + std::to_string(bad));
            }
            if (text::codePointCount(text) > kMaxTextLength) {
                throw std::invalid_argument("text of cell (" + std::to_string(row) + ", " +
                                            std::to_string(column) + ") is longer than " +
                                            std::to_string(kMaxTextLength) + " characters");
            }
            // The empty text becomes Null so that store treats it as a clear, or as a styled blank
            // when the style is not the default.
            store(row, column, text.empty() ? Value() : value, style);
            return;
        }
        case Value::Kind::Bytes:
            break;
    }
    throw std::invalid_argument("binary data cannot be placed in cell (" + std::to_string(row) +
                                ", " + std::to_string(column) + ")");
}

void Worksheet::setText(int row, int column, std::string_view text, bool bold) {
    setValue(row, column, Value(std::string(text)), CellStyle{{}, bold});
}

void Worksheet::setNumber(int row, int column, double number, std::string_view numberFormat) {
    setValue(row, column, Value(number), CellStyle{std::string(numberFormat), false});
}

void Worksheet::setDateTime(int row, int column, DateTime value, std::string_view numberFormat) {
    setValue(row, column, Value(value), CellStyle{std::string(numberFormat), false});
}

void Worksheet::setColumnWidth(int column, double characters) {
    checkPosition(0, column);
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(characters >= 0.0 && characters <= kMaxColumnWidth)) {
        throw std::invalid_argument("column width " + std::to_string(characters) +
                                    " is outside 0 to 255 characters");
    }
    widths_[column] = characters;
}

// Positions beyond the stored cells, negative ones included, read as empty instead of throwing. Do
// not hold the reference across changes to the sheet: storing a cell can reallocate the rows.
const Value& Worksheet::value(int row, int column) const {
    static const Value empty;
    if (row < 0 || row >= rowCount() || column < 0 ||
        column >= static_cast<int>(rows_[row].size())) {
        return empty;
    }
    return rows_[row][column].value;
}

const CellStyle& Worksheet::style(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 ||
        column >= static_cast<int>(rows_[row].size())) {
        return styles_[0];
    }
    return styles_[rows_[row][column].style];
}

int Worksheet::columnCount() const {
    std::size_t n = 0;
    for (const auto& row : rows_) {
        n = std::max(n, row.size());
    }
    return static_cast<int>(n);
}

Worksheet& Workbook::addSheet(std::string name) {
    const std::size_t length = text::codePointCount(name);
    if (!text::isValidUtf8(name) || length == 0 || length > 31) {
        throw std::invalid_argument("worksheet name '" + name + "' must have 1 to 31 characters");
    }
    // front() and back() need a non-empty name, which the length check above guarantees.
    if (name.find_first_of(":\\/?*[]") != std::string::npos || name.front() == '\'' ||
        name.back() == '\'') {
        throw std::invalid_argument("worksheet name '" + name +
                                    "' may not contain : \\ / ? * [ ] nor start or end with '");
    }
    for (const Worksheet& s : sheets_) {
        if (folded(s.name()) == folded(name)) {
            throw std::invalid_argument("the workbook already has a worksheet named '" + name +
                                        "'");
        }
    }
    // A deque does not move its elements when it grows at the end, so references returned earlier
    // stay valid.
    return sheets_.emplace_back(std::move(name));
}

}  // namespace platform::sheet
