/*
 * Turns the Windows-1251 project file into a list of reports to process, each with a decimal
 * number and a format. readProjectFile() loads the bytes, decodes them line by line and hands each
 * candidate line to ProjectEntry::parse(), which pulls three quoted fields out of it through
 * readField(). The fields share one running position, so they have to be read from left to right.
 * A rejected line costs one logged error and is dropped, while the rest of the file is still read.
 */
#include "input/project_file.h"

#include <QRegExp>
#include <QTextCodec>

#include "base/cp1251_codec.h"
#include "base/encoding_check.h"
#include "base/files.h"
#include "base/run_log.h"
#include "input/formats.h"

namespace bom2eskd {

namespace input {

namespace {

// Logged at the head of the project file's section. Each line holds a '#', so the text could also
// stand in a project file: readProjectFile() skips such lines, the sample entries included. Raw
// strings keep the quotes and backslashes as they are.
const char* const kProjectFileHelp[] = {
    R"x(#########################################################################)x",
    R"x(###           Файлы для обработки (перечислены в *.do - файле         ###)x",
    R"x(#########################################################################)x",
    R"x(### Справочная информация :                                           ###)x",
    R"x(###                                                                   ###)x",
    R"x(#!!!! codepage 1251!!!! #################################################)x",
    R"x(#####   Файл соответствий отчетов (*.bom - файлов) с                #####)x",
    R"x(#####          децимальными номерами,   имеет расширение *.do       #####)x",
    R"x(#########################################################################)x",
    R"x(# Предназначен для определения соответствий между децимальными номерами #)x",
    R"x(# блоков и соответствующих им файлов отчётов (*.bom).                   #)x",
    R"x(# Формат файла:                                                         #)x",
    R"x(# "путь_до_файла/имя_файла.bom"  "децимальный_номер"   "формат_файла"   #)x",
    R"x(# -----------------------------  ---------------------  --------------- #)x",
    R"x(# |Если файл находится        |  |любая последова -  |  |может быть:  | #)x",
    R"x(# |в том же каталоге, что и   |  |тельность русских  |  |pcad         | #)x",
    R"x(# |Tavrin.do,                 |  |букв, латинских    |  |ad           | #)x",
    R"x(# |то путь_до_файла =.        |  |букв, цифр,        |  |Это связано  | #)x",
    R"x(# | Путь и имя не должны      |  |знаков _ .         |  |с различным  | #)x",
    R"x(# |содержать русских букв и   |  |НЕ должно содержать|  |форматом     | #)x",
    R"x(# |пробелов                   |  |символы:           |  |.bom - файлов| #)x",
    R"x(# ----------------------------   |"[, ~!@$%^&*()+|   |  --------------- #)x",
    R"x(#          |                     |\{}:<>?]           |         |        #)x",
    R"x(#          |                     ---------------------         |        #)x",
    R"x(#          |                              |                    |        #)x",
    R"x(# "./top_level.bom"              "АБВГ.768367.123"          "pcad"      #)x",
    R"x(# "./same_module1.bom"           "АБВГ.668374.050"          "ad"        #)x",
    R"x(# "./same_module2.bom"           "АБВГ.668374.060"          "ad"        #)x",
    R"x(#                                                                       #)x",
    R"x(# Предполагается, что самая верхняя звпись соответствует верхнему       #)x",
    R"x(# уровню проекта.                                                       #)x",
    R"x(# Для корректного создания ведомости покупных, необходимо, чтобы внутри #)x",
    R"x(# файлов соблюдалась иерархия проекта (то есть в файле top_level.bom    #)x",
    R"x(# были строки с децимальными номерами АБВГ.668374.050 (с точностью до   #)x",
    R"x(# буквы, причём буква о-русская и буква о-латинская - это разные буквы  #)x",
    R"x(# и т.п.) и, допустим АБВГ.668374.060. РЕКУРСИИ НЕ ДОПУСКАЕТСЯ, то есть #)x",
    R"x(# нельзя, чтобы одновременно файл same_module1.bom содержал в качестве  #)x",
    R"x(# включения АБВГ.668374.060, а файл same_module2.bom содержал в качестве#)x",
    R"x(# включения АБВГ.668374.050. Или же файл same_module1.bom содержал      #)x",
    R"x(# включения АБВГ.668374.050.                                            #)x",
    R"x(#                                                                       #)x",
    R"x(# Знак # считается комментарием                                         #)x",
    R"x(#                                                                       #)x",
    R"x(# Нужно следить, чтобы кодовая страница данного файла была cp1251       #)x",
    R"x(#########################################################################)x",
};

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// Characters a decimal number may not hold: it names output files, so no path separators.
const QRegExp& forbiddenInDecimalNumber() {
    // Inside the brackets the signs are literal, and the four backslashes of the source come down
    // to one in the set. The dot and the underscore are not in it, so "АБВГ.768367.123" passes.
    static const QRegExp pattern(QStringLiteral("[, ~!@$%^&*()+|{}:<>?/\\\\]"));
    return pattern;
}

/// Whether a decimal number holds a character it may not: one of the above or a control
/// character (which would go into the names of its documents).
bool hasForbiddenCharacter(const QString& decimalNumber) {
    // The pattern has no control characters, so a tab between the quotes is caught only here.
    for (const QChar c : decimalNumber) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return forbiddenInDecimalNumber().indexIn(decimalNumber) >= 0;
}

void logUnexpectedEnd(RunLog& log, const QString& line) {
    log.error(u("Неожиданное окончание записи : \"") + line + u("\" Проверьте знаки '\"' "));
}

/// Reads the next double-quoted field from `position`; false when the line ends first or
/// (when `mayEndLine` is false) the closing quote is the line's last character.
bool readField(const QString& line, int& position, QString& field, bool mayEndLine) {
    // Whatever stands between two fields is skipped, since the search goes straight to the next
    // quote. In `"./a.bom" "X.1" "ad"` from position 0 the quotes are found at 0 and 8, the field
    // is the 7 characters between them, and the next search starts at 9. An empty pair of quotes
    // succeeds with an empty field. On failure neither `position` nor `field` changes.
    const int open = line.indexOf(QLatin1Char('"'), position);
    if (open < 0)
        return false;
    const int close = line.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        return false;
    // A field that others must follow cannot close the line. This catches a last line without a
    // line end; where a line end follows the quote, the next call fails instead, for want of an
    // opening quote.
    if (!mayEndLine && close == line.size() - 1)
        return false;
    field = line.mid(open + 1, close - open - 1);
    position = close + 1;
    return true;
}

/// Whether a line whose report is no .bom names a format that takes its suffix (a netlist's
/// ".xml"): the rest of the line, from `position`, read ahead without a word to the log.
bool otherSuffixTaken(const QString& line, int position, const QFileInfo& file) {
    QString field;
    // The second field is read only to get past it; the third overwrites it in `field`. `position`
    // is a copy, so parse() still goes on from the second field afterwards.
    if (!readField(line, position, field, false) || !readField(line, position, field, true))
        return false;
    const Format* format = findFormat(field);
    return format && takesSuffix(*format, file.suffix());
}

}  // namespace

bool decimalNumberAllowed(const QString& decimalNumber) {
    // The empty text needs its own test, because the pattern finds nothing in it and would let it
    // through.
    return !decimalNumber.isEmpty() && forbiddenInDecimalNumber().indexIn(decimalNumber) < 0;
}

QString ProjectEntry::toString() const {
    return bomPath + QStringLiteral(" = ") + decimalNumber;
}

// The checks run in field order and stop at the first failure, which leaves the entry partly
// filled; only an entry that returned true may be used. Whether the report exists is not checked
// here.
bool ProjectEntry::parse(RunLog& log, const QString& projectDir, const QString& line) {
    int position = 0;
    QString path;
    if (!readField(line, position, path, false)) {
        logUnexpectedEnd(log, line);
        return false;
    }
    bomPath = projectDir + QLatin1Char('/') + path;
    fileInfo = QFileInfo(bomPath);
    // The comparison is case-sensitive, so "a.BOM" passes only if its format takes that suffix.
    // The look-ahead also fails on a line cut short, so such a line with another suffix gets this
    // message and not the one about an unexpected end.
    if (fileInfo.suffix() != QLatin1String("bom") && !otherSuffixTaken(line, position, fileInfo)) {
        log.error(u("Файлы с расширением отличным от .bom : \"") + bomPath +
                  u("\" не поддерживаются"));
        return false;
    }
    // A name such as "./.bom" has the right suffix but nothing before its first dot.
    if (fileInfo.baseName().isEmpty()) {
        log.error(u("Файлы : \"") + bomPath + u("\" не содержит имени"));
        return false;
    }
    if (!readField(line, position, decimalNumber, false)) {
        logUnexpectedEnd(log, line);
        return false;
    }
    if (decimalNumber.isEmpty()) {
        log.error(u("В записи : \"") + line + u("\" нет децимального номера"));
        return false;
    }
    if (hasForbiddenCharacter(decimalNumber)) {
        log.error(u("Децимальный номер : \"") + decimalNumber +
                  u("\" содержит недопустимые символы"));
        return false;
    }
    QString word;
    // The last field may close the line, as it does when the file ends without a line end. Text
    // after its closing quote is ignored.
    if (!readField(line, position, word, true)) {
        logUnexpectedEnd(log, line);
        return false;
    }
    format = findFormat(word);
    // Needed even after the earlier suffix test, which lets every .bom through without looking at
    // the format: a format that does not take "bom" is refused here. An unknown word gives a null
    // format and falls through to the last error.
    if (format && !takesSuffix(*format, fileInfo.suffix())) {
        log.error(u("Файлы формата \"") + word + u("\" должны иметь расширение ") +
                  suffixesOf(*format) + u(" : \"") + bomPath + QLatin1Char('"'));
        return false;
    }
    if (format)
        return true;
    log.error(u("Неизвестный формат файла : \"") + word + u("\" в строчке : \"") + line +
              QLatin1Char('"'));
    return false;
}

bool readProjectFile(RunLog& log, const QString& projectPath, const QString& projectDir,
                     std::vector<ProjectEntry>& entries) {
    QByteArray content;
    const files::ReadResult read = files::readTextFile(projectPath, content);
    // Returns before the section is opened, so log.end() is reached only where openSection() was
    // called.
    if (read != files::ReadResult::Read) {
        log.cannotOpen(projectPath, " файл", files::whyNotRead(read));
        return false;
    }
    log.opening(projectPath);
    // Looks at the raw bytes, before decoding. Its outcome does not stop the reading: the lines
    // are decoded as Windows-1251 either way.
    encoding::warnIfUtf8(log, projectPath, content);
    log.openSection(kProjectFileHelp);

    files::LineReader reader(content);
    QByteArray bytes;
    int lineNumber = 0;
    while (reader.next(bytes)) {
        // Counted before any line is skipped, so an entry's number matches its place in the file,
        // blank and comment lines included.
        ++lineNumber;
        const QString line = windows1251()->toUnicode(bytes);
        // A '#' anywhere drops the whole line without a message, even one after a complete entry
        // or inside the quotes. Lines without a dot, blank ones among them, are passed over just
        // as silently.
        if (!line.contains(QLatin1Char('.')) || line.contains(QLatin1Char('#')))
            continue;
        ProjectEntry entry;
        entry.line = lineNumber;
        if (entry.parse(log, projectDir, line))
            entries.push_back(entry);
    }
    // Runs after all the parsing, so the errors of rejected lines come before the list of entries.
    // The result is true even if no line was accepted; a caller that needs entries must look at
    // the vector.
    for (const ProjectEntry& entry : entries)
        log.line(entry.toString());
    log.end();
    return true;
}

}  // namespace input

}  // namespace bom2eskd
