/*
 * Builds an .xlsx file through libxlsxwriter in a temporary folder, then reads the finished bytes
 * back and hands them to writeWholeFile for the real destination. Sheets, column widths and cells
 * go into the library's workbook first; the file exists in full once the workbook has been closed,
 * so reading it back has to come last. Two scope guards cover early exits: the workbook handle is
 * declared after the folder, so the workbook is freed before its folder is deleted.
 */
#include <stdlib.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QString>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/sheet/fileoutput.h"
#include "platform/sheet/writers.h"

namespace platform::sheet {

namespace {

// A private folder for the library's work files, removed at the end.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and path_ is taken from it after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "xlsx-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error(
                QCoreApplication::translate("platform",
                                            "Não foi possível criar uma pasta temporária em %1")
                    .arg(QString::fromStdString(std::filesystem::temp_directory_path().string()))
                    .toStdString());
        }
        path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal through ec; a filesystem exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Owns the library's workbook until it is closed.
struct BookHandle {
    lxw_workbook* book = nullptr;
    // Frees the workbook when an exception leaves write() before the close. After the close the
    // pointer is null and nothing happens here.
    ~BookHandle() {
        if (book) {
            lxw_workbook_free(book);
        }
    }
};

void check(lxw_error err, const std::filesystem::path& path, const std::string& doing) {
    if (err != LXW_NO_ERROR) {
        failWriting(path, doing + ": " + lxw_strerror(err));
    }
}

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that could not be opened has already set the stream's fail state, so the copy above
    // yields nothing and the failure is caught here.
    if (!in) {
        throw std::runtime_error(
            QCoreApplication::translate("platform", "Não foi possível ler de volta %1")
                .arg(QString::fromStdString(file.string()))
                .toStdString());
    }
    return bytes.str();
}

}  // namespace

void XlsxWriter::write(const Workbook& book, const std::filesystem::path& path) const {
    if (book.sheetCount() == 0) {
        failWriting(path, semPlanilha());
    }
    // The library writes to a file of its own; the bytes then go to the
    // destination the same way as every other workbook file.
    TempFolder work;
    const std::filesystem::path built = work.path() / "book.xlsx";
    std::string tmpdir = work.path().string();
    lxw_workbook_options options{};
    // The options hold a bare pointer into tmpdir, so that string must outlive the call that
    // creates the workbook.
    options.tmpdir = tmpdir.data();
    BookHandle handle;
    handle.book = workbook_new_opt(built.c_str(), &options);
    if (!handle.book) {
        failWriting(path,
                    QCoreApplication::translate(
                        "platform", "a biblioteca de planilhas não pôde criar a pasta de trabalho")
                        .toStdString());
    }
    // One library format per distinct pair of number format and bold. Two bold "0.00" cells share
    // the entry ("0.00", true); a plain "0.00" cell adds ("0.00", false). The workbook owns the
    // formats, so the map just borrows them.
    std::map<std::pair<std::string, bool>, lxw_format*> formats;
    auto formatFor = [&](const CellStyle& style) -> lxw_format* {
        if (style.isDefault()) {
            return nullptr;
        }
        // A new key starts as a null pointer, which marks it as not yet created. The reference
        // stores the new format back into the map.
        auto& f = formats[{style.numberFormat, style.bold}];
        if (!f) {
            f = workbook_add_format(handle.book);
            if (style.bold) {
                format_set_bold(f);
            }
            if (!style.numberFormat.empty()) {
                format_set_num_format(f, style.numberFormat.c_str());
            }
        }
        return f;
    };

    for (const Worksheet& sheet : book.sheets()) {
        // The library returns null for a name it refuses, such as a duplicate or one over 31
        // characters.
        lxw_worksheet* ws = workbook_add_worksheet(handle.book, sheet.name().c_str());
        if (!ws) {
            failWriting(path, QCoreApplication::translate(
                                  "platform", "não foi possível acrescentar a planilha '%1'")
                                  .arg(QString::fromStdString(sheet.name()))
                                  .toStdString());
        }
        for (const auto& [column, width] : sheet.columnWidths()) {
            check(worksheet_set_column(ws, static_cast<lxw_col_t>(column),
                                       static_cast<lxw_col_t>(column), width, nullptr),
                  path, "width of column " + std::to_string(column));
        }
        sheet.forEachCell([&](int row, int column, const Value& value, const CellStyle& style) {
            const auto r = static_cast<lxw_row_t>(row);
            const auto c = static_cast<lxw_col_t>(column);
            lxw_format* format = formatFor(style);
            lxw_error err = LXW_NO_ERROR;
            switch (value.kind()) {
                case Value::Kind::Text:
                    err = worksheet_write_string(ws, r, c, value.toString().c_str(), format);
                    break;
                case Value::Kind::Integer:
                case Value::Kind::Double:
                // Spreadsheets store dates as plain numbers, so the number format in the cell's
                // style is what makes one show as a date.
                case Value::Kind::DateTime:
                    err = worksheet_write_number(ws, r, c, value.toDouble(), format);
                    break;
                default:
                    // The library skips a blank without a format, so an empty cell with the
                    // default style leaves nothing in the file.
                    err = worksheet_write_blank(ws, r, c, format);
                    break;
            }
            check(err, path, "cell (" + std::to_string(row) + ", " + std::to_string(column) + ")");
        });
    }
    // Closing is what assembles and writes the file, so a full disk, for example, shows up here
    // and not at the cell calls.
    const lxw_error closed = workbook_close(handle.book);
    handle.book = nullptr;  // closed or not, the library has released it
    check(closed, path, "building the workbook");
    writeWholeFile(path, readWholeFile(built));
}

}  // namespace platform::sheet
