/*
 * Converts file type lists between filter text and FileType entries, completes file names with an
 * extension, and supplies message box captions and the answer for a box closed without a button.
 * parseFileFilter turns text into entries and qtNameFilters turns entries into Qt's form; both
 * lean on the two private helpers for brackets and separators. withTypeExtension asks
 * typeExtension for a single concrete extension and falls back to the caller's default. Nothing is
 * kept between calls except the compiled regular expressions.
 */
#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace platform::ui {

QString buttonText(Button button) {
    switch (button) {
        case Button::Ok:
            return QCoreApplication::translate("platform", "OK");
        case Button::Cancel:
            return QCoreApplication::translate("platform", "Cancelar");
        case Button::Yes:
            return QCoreApplication::translate("platform", "Sim");
        case Button::No:
            return QCoreApplication::translate("platform", "Não");
        case Button::Abort:
            return QCoreApplication::translate("platform", "Abortar");
        case Button::Retry:
            return QCoreApplication::translate("platform", "Repetir");
        case Button::Ignore:
            return QCoreApplication::translate("platform", "Ignorar");
        case Button::None:
            break;
    }
    return {};
}

// Tries its candidates in a fixed order, whatever the order offered. Abort, Retry and Ignore match
// none of them, so that box answers with its first button, Abort; an empty list gives None.
Button escapeButton(const std::vector<Button>& buttons) {
    for (Button b : {Button::Cancel, Button::No, Button::Ok}) {
        if (std::find(buttons.begin(), buttons.end(), b) != buttons.end()) {
            return b;
        }
    }
    return buttons.empty() ? Button::None : buttons.front();
}

namespace {

QStringList splitPatterns(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    QStringList out;
    for (const QString& p : text.split(separators, Qt::SkipEmptyParts)) {
        out << p.trimmed();
    }
    return out;
}

// The text inside the last brackets of a description ("Excel (*.xls)" gives
// "*.xls"), or a null string when it does not end with brackets.
QString bracketedPatterns(const QString& description) {
    static const QRegularExpression tail(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const auto m = tail.match(description);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

std::vector<FileType> parseFileFilter(const QString& filter) {
    std::vector<FileType> types;
    const QString text = filter.trimmed();
    if (text.isEmpty()) {
        return types;
    }
    // A text with both separators is read in Qt's form, where a pipe is just part of an entry.
    if (text.contains(QLatin1Char('|')) && !text.contains(QStringLiteral(";;"))) {
        const QStringList parts = text.split(QLatin1Char('|'));
        for (qsizetype i = 0; i < parts.size(); i += 2) {
            FileType t;
            t.description = parts[i].trimmed();
            // An odd count leaves the last description without a pattern part, so its brackets
            // supply it: "A|*.a|B (*.b)" gives B the pattern *.b.
            if (i + 1 < parts.size()) {
                t.patterns = splitPatterns(parts[i + 1]);
            } else {
                t.patterns = splitPatterns(bracketedPatterns(t.description));
            }
            if (t.patterns.isEmpty()) {
                t.patterns << QStringLiteral("*");
            }
            types.push_back(std::move(t));
        }
        return types;
    }
    for (const QString& entry : text.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        FileType t;
        t.description = entry.trimmed();
        const QString inside = bracketedPatterns(t.description);
        // An entry without brackets is itself the pattern list: "*.png *.jpg" gives two patterns.
        t.patterns = splitPatterns(inside.isNull() ? t.description : inside);
        if (t.patterns.isEmpty()) {
            t.patterns << QStringLiteral("*");
        }
        types.push_back(std::move(t));
    }
    return types;
}

QStringList qtNameFilters(const std::vector<FileType>& types) {
    QStringList out;
    for (const FileType& t : types) {
        const QString patterns = t.patterns.join(QLatin1Char(' '));
        const QString inside = bracketedPatterns(t.description);
        // Separators are normalised and case is ignored, so "Excel (*.xlsx)" with the pattern
        // *.XLSX stays as it is instead of getting a second pair of brackets.
        if (!inside.isNull() &&
            splitPatterns(inside).join(QLatin1Char(' ')).compare(patterns, Qt::CaseInsensitive) ==
                0) {
            out << t.description;  // already says what it matches
        } else if (t.description.isEmpty()) {
            out << patterns;
        } else {
            out << t.description + QStringLiteral(" (") + patterns + QLatin1Char(')');
        }
    }
    return out;
}

QString typeExtension(const FileType& type) {
    // A further dot or a wildcard after "*." rules the pattern out, so *.tar.gz and *.* give
    // nothing.
    static const QRegularExpression single(QStringLiteral("^\\*\\.([^*?.\\[\\]]+)$"));
    if (type.patterns.size() != 1) {
        return {};
    }
    const auto m = single.match(type.patterns.front());
    return m.hasMatch() ? m.captured(1) : QString();
}

QString withTypeExtension(const QString& path, const FileType* selectedType,
                          const QString& defaultExtension) {
    if (path.isEmpty()) {
        return path;
    }
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading or trailing dot does not count: ".profile" and "report." can still get an
    // extension, "report.txt" cannot. Dots in folder names have no effect, since only the last
    // component is searched.
    if (dot > 0 && dot < name.size() - 1) {
        return path;  // the user typed an extension
    }
    QString ext = selectedType ? typeExtension(*selectedType) : QString();
    if (ext.isEmpty()) {
        ext = defaultExtension;
        if (ext.startsWith(QLatin1Char('.'))) {
            ext.remove(0, 1);
        }
    }
    if (ext.isEmpty()) {
        return path;
    }
    return path.endsWith(QLatin1Char('.')) ? path + ext : path + QLatin1Char('.') + ext;
}

}  // namespace platform::ui
