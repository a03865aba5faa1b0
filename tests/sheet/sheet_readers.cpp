/*
 * Reads finished .xls and .xlsx files back into ReadBook values. An .xls goes through a Python
 * script whose JSON dump readXls turns into cells. An .xlsx is unzipped part by part, and readXlsx
 * resolves the numbers that its cells hold: a cell names a style, the style names a font and a
 * number format, and a text cell names a shared string, so those tables are loaded before the
 * sheets. External programs are started through run, which throws when they fail.
 */
#include "sheet_readers.h"

#include <stdlib.h>

#include <QString>
#include <QXmlStreamReader>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace sheettest {

namespace {

// An absolute path, so that PATH does not decide which interpreter runs.
const char* const kPython = "/usr/bin/python3";

// SHEET_TEST_DIR is a macro and has to be defined as a string when this is compiled.
std::string script() {
    return std::string(SHEET_TEST_DIR) + "/read_xls.py";
}

// The length is passed along, so a zero byte inside the text does not end it.
QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
std::string str(QStringView s) {
    return s.toString().toStdString();
}

// "AB12" -> (11, 27)
std::pair<int, int> cellRef(const std::string& ref) {
    // Letters are digits 1 to 26 in base 26, with no zero: "AB" gives 1, then 1 * 26 + 2 = 28, and
    // column 27 once counted from 0.
    int col = 0;
    std::size_t i = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        col = col * 26 + (ref[i] - 'A' + 1);
        ++i;
    }
    // What follows the letters is the row, counted from 1; stoi throws if nothing is left.
    return {std::stoi(ref.substr(i)) - 1, col - 1};
}

// For ids below the custom range a file stores just the number. An id missing from the table, say
// 14, comes back as "builtin:14", so a failed comparison shows it.
std::string builtInFormat(int id) {
    static const std::map<int, std::string> known = {
        {0, "General"}, {1, "0"},      {2, "0.00"},      {3, "#,##0"}, {4, "#,##0.00"},
        {9, "0%"},      {10, "0.00%"}, {11, "0.00E+00"}, {49, "@"},
    };
    const auto it = known.find(id);
    return it == known.end() ? "builtin:" + std::to_string(id) : it->second;
}

}  // namespace

// Within single quotes the shell interprets nothing. A quote in the text closes the string, adds
// an escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Error output is merged into the result, so the exception can carry the program's own message and
// extractWorkbookStream sees warnings too.
std::string run(const std::string& command) {
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string out;
    char buf[65536];
    std::size_t n = 0;
    // The pipe is drained before it is closed; closing early could kill a child that is still
    // writing, and its status would then read as a failure.
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) {
        out.append(buf, n);
    }
    const int status = pclose(pipe);
    if (status != 0) {
        throw std::runtime_error(command + " failed:\n" + out);
    }
    return out;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, not
// an exception.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, which afterwards holds
    // the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "sheet-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The overload with an error code keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ReadBook readXls(const std::filesystem::path& file) {
    const std::string out =
        run(std::string(kPython) + " " + quoted(script()) + " dump " + quoted(file.string()));
    const nlohmann::json doc = nlohmann::json::parse(out);
    ReadBook book;
    // Oddities found below are added to the reader's own warnings, so one check for an empty log
    // covers both.
    book.log = doc.at("log").get<std::string>();
    if (doc.at("datemode").get<int>() != 0) {
        book.log += "dates do not count from 1900\n";
    }
    for (const auto& s : doc.at("sheets")) {
        ReadSheet sheet;
        sheet.name = s.at("name").get<std::string>();
        for (const auto& c : s.at("cells")) {
            const int type = c.at("type").get<int>();
            // An empty cell has neither value nor format and is left out; a blank one (type 6)
            // carries a format and is kept.
            if (type == 0) {  // empty
                continue;
            }
            ReadCell cell;
            switch (type) {
                case 1:
                    cell.kind = ReadCell::Kind::Text;
                    cell.text = c.at("value").get<std::string>();
                    break;
                case 2:
                    cell.kind = ReadCell::Kind::Number;
                    cell.number = c.at("value").get<double>();
                    break;
                case 3:
                    cell.kind = ReadCell::Kind::Date;
                    cell.number = c.at("value").get<double>();
                    cell.date = c.at("date").get<std::vector<int>>();
                    break;
                case 6:
                    cell.kind = ReadCell::Kind::Blank;
                    break;
                // Types 4 and 5 are xlrd's booleans and errors, for which ReadCell has no kind.
                default:
                    throw std::runtime_error("unexpected xlrd cell type " + std::to_string(type));
            }
            cell.format = c.at("format").get<std::string>();
            cell.bold = c.at("weight").get<int>() >= 700;
            // The .xls font record states boldness twice, as a weight (700 for bold) and as a
            // flag.
            if (cell.bold != c.at("bold_flag").get<bool>()) {
                book.log += "font weight and bold flag disagree\n";
            }
            sheet.cells[{c.at("row").get<int>(), c.at("col").get<int>()}] = cell;
        }
        // JSON keys are strings, hence the conversion of the column number.
        for (const auto& [col, width] : s.at("widths").items()) {
            sheet.widths[std::stoi(col)] = width.get<int>();
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

std::string extractWorkbookStream(const std::filesystem::path& file,
                                  const std::filesystem::path& scratch) {
    const std::filesystem::path target = scratch / "extracted.bin";
    const std::string log = run(std::string(kPython) + " " + quoted(script()) + " stream " +
                                quoted(file.string()) + " " + quoted(target.string()));
    // The stream goes to the target file, so anything printed counts as a complaint.
    if (!log.empty()) {
        throw std::runtime_error("compound document reader complained: " + log);
    }
    return readFile(target);
}

// unzip exits with an error if the part is missing, which makes run throw.
std::string unzipPart(const std::filesystem::path& file, const std::string& part) {
    return run("unzip -p " + quoted(file.string()) + " " + quoted(part));
}

ReadBook readXlsx(const std::filesystem::path& file) {
    ReadBook book;

    // Relationship id -> part of each worksheet.
    std::map<std::string, std::string> targets;
    {
        QXmlStreamReader xml(qs(unzipPart(file, "xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship") {
                // Targets are taken as relative to the xl folder: "worksheets/sheet1.xml" becomes
                // "xl/worksheets/sheet1.xml".
                targets[str(xml.attributes().value("Id"))] =
                    "xl/" + str(xml.attributes().value("Target"));
            }
        }
    }

    std::vector<std::string> strings;
    // A workbook without text may have no string part, and asking for it would throw, so the parts
    // are listed first.
    const std::string parts = run("unzip -Z1 " + quoted(file.string()));
    if (parts.find("xl/sharedStrings.xml") != std::string::npos) {
        QXmlStreamReader xml(qs(unzipPart(file, "xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                // Cells refer to strings by position, so an entry is added even if no text
                // follows. Formatted text comes in several pieces, which are joined.
                strings.emplace_back();
            } else if (xml.isStartElement() && xml.name() == u"t") {
                strings.back() += xml.readElementText().toStdString();
            }
        }
    }

    std::map<int, std::string> numFmts;
    std::vector<bool> fontBold;
    std::vector<std::pair<int, int>> cellXfs;  // (numFmtId, fontId)
    {
        QXmlStreamReader xml(qs(unzipPart(file, "xl/styles.xml")));
        // Other style lists contain xf elements too; counting those would shift the indexes that
        // cells use.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto name = xml.name();
                const auto attrs = xml.attributes();
                if (name == u"numFmt") {
                    numFmts[attrs.value("numFmtId").toInt()] = str(attrs.value("formatCode"));
                } else if (name == u"font") {
                    fontBold.push_back(false);
                } else if (name == u"b") {
                    fontBold.back() = true;
                } else if (name == u"cellXfs") {
                    inCellXfs = true;
                } else if (name == u"xf" && inCellXfs) {
                    cellXfs.emplace_back(attrs.value("numFmtId").toInt(),
                                         attrs.value("fontId").toInt());
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
    }

    QXmlStreamReader wb(qs(unzipPart(file, "xl/workbook.xml")));
    while (!wb.atEnd()) {
        wb.readNext();
        if (!(wb.isStartElement() && wb.name() == u"sheet")) {
            continue;
        }
        ReadSheet sheet;
        sheet.name = str(wb.attributes().value("name"));
        const std::string part = targets.at(str(wb.attributes().value("r:id")));
        QXmlStreamReader xml(qs(unzipPart(file, part)));
        // Map nodes stay in place when cells are added, so the pointer remains valid until the
        // next cell replaces it.
        ReadCell* current = nullptr;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) {
                continue;
            }
            const auto attrs = xml.attributes();
            if (xml.name() == u"col") {
                const double width = attrs.value("width").toDouble();
                // One element can cover a range of columns, counted from 1. A width of 12.7109375
                // is kept as 3254.
                for (int c = attrs.value("min").toInt(); c <= attrs.value("max").toInt(); ++c) {
                    sheet.widths[c - 1] = static_cast<int>(width * 256.0);
                }
            } else if (xml.name() == u"c") {
                const auto pos = cellRef(str(attrs.value("r")));
                current = &sheet.cells[pos];
                // A cell without a style attribute reads as 0 and gets the first style.
                const auto [fmtId, fontId] =
                    cellXfs.at(static_cast<std::size_t>(attrs.value("s").toInt()));
                current->format = numFmts.count(fmtId) ? numFmts[fmtId] : builtInFormat(fmtId);
                current->bold = fontBold.at(static_cast<std::size_t>(fontId));
                // A cell that is not shared text starts as Blank and turns into Number once a
                // value appears. Dates therefore come out as numbers, and a styled cell without
                // value stays Blank.
                current->kind =
                    attrs.value("t") == u"s" ? ReadCell::Kind::Text : ReadCell::Kind::Blank;
            } else if (xml.name() == u"v" && current) {
                const QString v = xml.readElementText();
                if (current->kind == ReadCell::Kind::Text) {
                    current->text = strings.at(v.toULong());
                } else {
                    current->kind = ReadCell::Kind::Number;
                    current->number = v.toDouble();
                }
            }
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace sheettest
