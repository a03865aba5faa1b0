#pragma once

// Readers of written workbooks for the tests: .xls through xlrd (an
// independent reader run by /usr/bin/python3), .xlsx by unzipping its parts
// and reading their XML. Both give the same shape, so that one check can hold
// both files against the model they were written from.

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sheettest {

struct ReadCell {
    enum class Kind { Text, Number, Date, Blank };
    Kind kind = Kind::Blank;
    std::string text;
    double number = 0.0;
    std::vector<int> date;  // year, month, day, hour, minute, second (xlrd's date cells)
    std::string format;     // number format code, "General" for none
    bool bold = false;
};

struct ReadSheet {
    std::string name;
    std::map<std::pair<int, int>, ReadCell> cells;  // (row, column) from 0
    std::map<int, int> widths;                      // column -> width in 1/256 characters
};

struct ReadBook {
    std::vector<ReadSheet> sheets;
    std::string log;  // the reader's warnings
};

// Runs a shell command and returns its standard output; fails the calling
// test (by exception) when it exits with an error.
std::string run(const std::string& command);
std::string quoted(const std::string& text);

ReadBook readXls(const std::filesystem::path& file);
ReadBook readXlsx(const std::filesystem::path& file);
// The "Workbook" stream of a compound document as xlrd extracts it.
std::string extractWorkbookStream(const std::filesystem::path& file,
                                  const std::filesystem::path& scratch);
// One part of an .xlsx file.
std::string unzipPart(const std::filesystem::path& file, const std::string& part);

std::string readFile(const std::filesystem::path& file);

// A fresh folder under the temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace sheettest
