#pragma once

#include <filesystem>
#include <string>

#include "platform/sheet/workbook.h"

namespace platform::sheet {

// Writes a workbook to a file. Both formats carry the same worksheet names,
// cell values and types (texts, numbers, dates as numbers with a date
// format), bold titles, number formats and column widths. A file of the name
// is replaced. Failures (missing folder, no permission, a folder of that
// name, a workbook without worksheets, more rows or columns than the format
// holds) raise std::runtime_error naming the path.
class WorkbookWriter {
public:
    virtual ~WorkbookWriter() = default;
    virtual void write(const Workbook& book, const std::filesystem::path& path) const = 0;
};

// Office Open XML workbook (.xlsx).
class XlsxWriter : public WorkbookWriter {
public:
    void write(const Workbook& book, const std::filesystem::path& path) const override;
};

// Excel 97-2003 workbook (.xls): BIFF8 records in a compound document.
// Limits of the format: 65536 rows and 256 columns per worksheet.
class XlsWriter : public WorkbookWriter {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;

    void write(const Workbook& book, const std::filesystem::path& path) const override;

    // The "Workbook" stream of the file, unpadded: the BIFF8 records of the
    // workbook globals followed by one substream per worksheet. Throws
    // std::runtime_error when the workbook does not fit the format.
    static std::string workbookStream(const Workbook& book);
};

// Width of a column as both file formats store it, in 1/256 of the default
// font's character width, padding included: the column-width unit plus the
// cell margins, on a grid of whole pixels of the default font.
int storedColumnWidth(double characters);

}  // namespace platform::sheet
