// Faults and bad input through the real program: missing folders, files that cannot be
// created or written, broken canvases, reports and project files of every kind of wrong
// content, deep and cyclic block hierarchies. The program must not crash or hang, must log
// what happened, end with the right exit status, and leave every earlier document that it
// could not rewrite byte for byte as it was.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include "project_folder.h"
#include "test_support.h"

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char kTop[] = "АБВГ.469135.001";
const char kSub[] = "АБВГ.436234.012";

const char kProject[] =
    "# Блок и модуль питания\n"
    "\"./top.bom\"   \"АБВГ.469135.001\"   \"pcad\"\n"
    "\"./sub.bom\"   \"АБВГ.436234.012\"   \"ad\"\n";
const char kTopReport[] =
    "\"A1\"@\"2\"@\"\\Модуль питания\\АБВГ.436234.012\"\n"
    "\"C1\"@\"1\"@\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\n"
    "\"R1\"@\"1\"@\"\\Р1-12-0,125-10 кОм±5%\\ШКАБ.434110.002ТУ\"\n";
const char kSubReport[] =
    "\"C1\"\t\"1\"\t\"\\К53-68-10 мкФ\\ОЖО.460.172ТУ\"\n"
    "\"DA1\"\t\"1\"\t\"\\142ЕН8Б\\бК0.347.098ТУ\"\n";
// One more element per report: every document of the project changes.
const char kTopExtra[] = "\"R2\"@\"1\"@\"\\Р1-12-0,125-1 кОм±5%\\ШКАБ.434110.002ТУ\"\n";
const char kSubExtra[] = "\"R1\"\t\"1\"\t\"\\Р1-12-0,125-22 кОм±5%\\ШКАБ.434110.002ТУ\"\n";

/// The documents of the project, by the file name beside the project's decimal numbers.
const char* const kDocuments[] = {
    "АБВГ.469135.001ПЭ3.sch",
    "АБВГ.436234.012ПЭ3.sch",
    "АБВГ.469135.001.sch",
    "АБВГ.436234.012.sch",
    "АБВГ.469135.001ВП.sch",
    "АБВГ.469135.001ВП.txt",
    "АБВГ.469135.001ВП_для_заказа.txt",
};

/// Runs of the real program on a temporary project (see ProjectFolder) of a block and its
/// module, with the shipped canvases.
class FaultRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyCanvases());
        writeProject(kProject, kTopReport, kSubReport);
    }

    QString path(const QString& relative) const { return folder_.path(relative); }
    QString projectPath() const { return folder_.projectFile(); }
    QString canvasPath(const char* name) const { return folder_.canvas(QLatin1String(name)); }
    QString document(const char* name) const { return path(QStringLiteral("out/") + u(name)); }
    /// A report path as the project file makes it (the project folder + "/./name").
    QString reportPath(const char* name) const { return folder_.reportPath(QLatin1String(name)); }

    /// Writes the project file and the two reports in Windows-1251.
    void writeProject(const char* project, const char* top, const char* sub) {
        folder_.writeProject(u(project), {{"top.bom", u(top)}, {"sub.bom", u(sub)}});
    }
    /// Changes both reports so that every document would come out different.
    void changeReports() {
        writeProject(kProject, (QByteArray(kTopReport) + kTopExtra).constData(),
                     (QByteArray(kSubReport) + kSubExtra).constData());
    }

    RunResult run(const QStringList& environment = {}) { return folder_.run(environment); }
    QStringList logLines() const { return folder_.logLines(); }
    /// Every file of out/ with its bytes.
    QMap<QString, QByteArray> outFiles() const { return folder_.outFiles(); }
    /// Runs the unchanged project once and returns the documents it wrote.
    QMap<QString, QByteArray> firstRun() {
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        QMap<QString, QByteArray> files = outFiles();
        for (const char* name : kDocuments)
            EXPECT_TRUE(files.contains(u(name))) << name;
        return files;
    }
    /// Checks after a second run on changed reports: the documents in `kept` are as the
    /// first run left them, every other document was rewritten, and no stray file is left.
    void expectOnlyKept(const QMap<QString, QByteArray>& before, const QStringList& kept) {
        const QMap<QString, QByteArray> after = outFiles();
        for (const char* name : kDocuments) {
            const QString file = u(name);
            if (kept.contains(file)) {
                EXPECT_EQ(after.value(file), before.value(file)) << name << " was changed";
            } else {
                EXPECT_TRUE(after.contains(file)) << name << " is missing";
                EXPECT_NE(after.value(file), before.value(file)) << name << " was not rewritten";
            }
        }
        QStringList expected = before.keys();
        QStringList names = after.keys();
        for (const QString& file : kept) {
            if (!before.contains(file))
                expected.removeAll(file);
        }
        EXPECT_EQ(names, expected) << "stray or missing files in out/";
    }

    ProjectFolder folder_;
};

// ---------------------------------------------------------------------------------------
// Folders and files that cannot be created

TEST_F(FaultRun, WithoutTheOutFolderNothingIsWrittenAndTheStatusIsOne) {
    ASSERT_TRUE(QDir(path(QStringLiteral("out"))).removeRecursively());
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.contains("ERROR: Error creating log file;"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));
}

TEST_F(FaultRun, ALogThatCannotBeCreatedStopsTheRunWithStatusOne) {
    const QMap<QString, QByteArray> before = firstRun();
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("out/Tavrin_utf8.log"))));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("out/Tavrin_utf8.log"))));
    changeReports();
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.contains("ERROR: Error creating log file;"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("out/Tavrin_utf8.log"))).isDir());
    QMap<QString, QByteArray> documents = before;
    documents.remove(QStringLiteral("Tavrin_utf8.log"));
    EXPECT_EQ(outFiles(), documents);
}

/// A document and the line that reports it, with "%1" for its path.
struct DocumentFault {
    const char* document;
    const char* logLine;
};

TEST_F(FaultRun, ADirectoryInPlaceOfADocumentIsReportedAndTheOthersAreWritten) {
    const DocumentFault cases[] = {
        {"АБВГ.469135.001ПЭ3.sch", "ERROR: Не могу создать \"%1\" файл"},
        {"АБВГ.436234.012ПЭ3.sch", "ERROR: Не могу создать \"%1\" файл"},
        {"АБВГ.469135.001.sch", "ERROR: Не могу создать \"%1\" файл;"},
        {"АБВГ.436234.012.sch", "ERROR: Не могу создать \"%1\" файл;"},
        {"АБВГ.469135.001ВП.sch", "ERROR: Не могу создать \"%1\" файл;"},
        {"АБВГ.469135.001ВП.txt", "ERROR: Не могу создать \"%1\" файл;"},
        {"АБВГ.469135.001ВП_для_заказа.txt", "ERROR: Не могу создать \"%1\" файл;"},
    };
    for (const DocumentFault& c : cases) {
        SCOPED_TRACE(c.document);
        ASSERT_TRUE(QDir(path(QStringLiteral("out"))).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(document(c.document)));
        writeFile(document(c.document) + QStringLiteral("/inside.txt"), "kept");
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, 2);
        // Output paths are joined as text: the project folder + "/../out/".
        const QString logged = path(QStringLiteral("project/../out/")) + u(c.document);
        EXPECT_TRUE(logLines().contains(u(c.logLine).arg(logged)));
        EXPECT_EQ(readFile(document(c.document) + QStringLiteral("/inside.txt")), "kept");
        for (const char* other : kDocuments) {
            if (QLatin1String(other) != QLatin1String(c.document)) {
                EXPECT_TRUE(QFileInfo(document(other)).isFile()) << other;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Writes that fail

TEST_F(FaultRun, AFailedWriteKeepsTheEarlierDocumentByteForByte) {
    for (const char* name : kDocuments) {
        SCOPED_TRACE(name);
        writeProject(kProject, kTopReport, kSubReport);
        const QMap<QString, QByteArray> before = firstRun();
        changeReports();
        const RunResult result = run({QStringLiteral("BOM2ESKD_FAIL_WRITE=") + u(name)});
        EXPECT_EQ(result.exitCode, 2);
        const QString logged = path(QStringLiteral("project/../out/")) + u(name);
        EXPECT_TRUE(logLines().contains(u("ERROR: Не могу записать \"%1\" файл;").arg(logged)));
        expectOnlyKept(before, {u(name), QStringLiteral("Tavrin_utf8.log")});
    }
}

// ---------------------------------------------------------------------------------------
// Canvases

/// A canvas and the documents made from it.
struct CanvasCase {
    const char* canvas;
    QStringList documents;
};

const CanvasCase kCanvasCases[] = {
    {"per_canvas.sch", {u("АБВГ.469135.001ПЭ3.sch"), u("АБВГ.436234.012ПЭ3.sch")}},
    {"sp_canvas.sch", {u("АБВГ.469135.001.sch"), u("АБВГ.436234.012.sch")}},
    {"vp_canvas.sch", {u("АБВГ.469135.001ВП.sch")}},
};

TEST_F(FaultRun, AMissingCanvasLeavesItsDocumentsAsTheyWere) {
    for (const CanvasCase& c : kCanvasCases) {
        SCOPED_TRACE(c.canvas);
        writeProject(kProject, kTopReport, kSubReport);
        const QMap<QString, QByteArray> before = firstRun();
        const QByteArray canvas = readFile(canvasPath(c.canvas));
        ASSERT_TRUE(QFile::remove(canvasPath(c.canvas)));
        changeReports();
        EXPECT_EQ(run().exitCode, 2);
        const QString error = u("ERROR: Не могу открыть \"%1\" файл").arg(QLatin1String(c.canvas));
        EXPECT_EQ(logLines().count(error), c.documents.size());
        expectOnlyKept(before, c.documents + QStringList{QStringLiteral("Tavrin_utf8.log")});
        writeFile(canvasPath(c.canvas), canvas);
    }
}

/// A sheet file without the lines that hold the title block's values (the fieldDefs and the
/// texts of the rotated cells of the left margin), with CR LF line ends.
QByteArray withoutTitleBlockValues(const QByteArray& file) {
    QList<QByteArray> kept;
    for (const QByteArray& line : QByteArray(file).replace("\r\n", "\n").split('\n')) {
        if (!line.contains("(fieldDef ") && !line.contains("(pt 16.5 "))
            kept << line;
    }
    return kept.join("\r\n");
}

TEST_F(FaultRun, ACanvasWithoutMarkerLinesGivesTheBareFormAndAnErrorPerDocument) {
    for (const CanvasCase& c : kCanvasCases) {
        SCOPED_TRACE(c.canvas);
        const QByteArray canvas = readFile(canvasPath(c.canvas));
        const QByteArray bare = QByteArray(canvas).replace("fieldSetRef", "fieldSet");
        writeFile(canvasPath(c.canvas), bare);
        EXPECT_EQ(run().exitCode, 2);
        const QStringList lines = logLines();
        for (const QString& name : c.documents) {
            SCOPED_TRACE(name.toStdString());
            const QString logged = path(QStringLiteral("project/../out/")) + name;
            const QStringList warnings =
                lines.filter(u("ERROR: В \"%1\" файле не хватает строк с \"fieldSetRef\": "
                               "листы с 1 по ")
                                 .arg(QLatin1String(c.canvas)));
            EXPECT_EQ(warnings.filter(u(" документа \"%1\" не записаны;").arg(logged)).size(), 1);
            // The form as it is, but for the title block's values.
            EXPECT_EQ(withoutTitleBlockValues(readFile(document(name.toUtf8().constData()))),
                      withoutTitleBlockValues(bare));
        }
        writeFile(canvasPath(c.canvas), canvas);
    }
}

/// A canvas spoilt in one way, and why the log says it is no whole sheet file (the start of
/// that reason).
struct BrokenCanvas {
    const char* what;
    QByteArray (*spoil)(const QByteArray& canvas);
    const char* reason;
};

const BrokenCanvas kBrokenCanvases[] = {
    {"empty", [](const QByteArray&) { return QByteArray(); }, "он пуст"},
    {"blanks only", [](const QByteArray&) { return QByteArray("\r\n \r\n"); }, "он пуст"},
    {"cut in half", [](const QByteArray& c) { return c.left(c.indexOf('\n', c.size() / 2) + 1); },
     "запись \"(\" из строки "},
    {"cut inside a string",
     [](const QByteArray& c) { return c.left(c.indexOf("(sheet \"Sheet1\"") + 9); },
     "строка в кавычках из строки "},
    {"a ')' too many", [](const QByteArray& c) { return c + ")\r\n"; }, "лишняя \")\" в строке "},
    {"cut before the sheets",
     [](const QByteArray& c) { return c.left(c.indexOf("(schematicDesign")); },
     "в нём нет ни листа (sheet), ни строки с \"fieldSetRef\""},
};

TEST_F(FaultRun, ACanvasThatIsNoWholeSheetFileLeavesItsDocumentsAsTheyWere) {
    for (const CanvasCase& c : kCanvasCases) {
        const QByteArray canvas = readFile(canvasPath(c.canvas));
        for (const BrokenCanvas& broken : kBrokenCanvases) {
            SCOPED_TRACE(std::string(c.canvas) + ": " + broken.what);
            writeProject(kProject, kTopReport, kSubReport);
            const QMap<QString, QByteArray> before = firstRun();
            writeFile(canvasPath(c.canvas), broken.spoil(canvas));
            changeReports();
            const RunResult result = run();
            writeFile(canvasPath(c.canvas), canvas);
            EXPECT_EQ(result.exitCode, 2);
            const QStringList errors =
                logLines().filter(u("ERROR: Канва \"%1\" не целая: ").arg(QLatin1String(c.canvas)));
            ASSERT_EQ(errors.size(), c.documents.size())
                << logLines().join(QLatin1Char('\n')).toStdString();
            for (int i = 0; i < errors.size(); ++i) {
                const QString logged = path(QStringLiteral("project/../out/")) + c.documents[i];
                EXPECT_TRUE(errors[i].contains(u(": ") + u(broken.reason)))
                    << errors[i].toStdString();
                EXPECT_TRUE(errors[i].endsWith(u("; документ \"%1\" не записан;").arg(logged)))
                    << errors[i].toStdString();
            }
            expectOnlyKept(before, c.documents + QStringList{QStringLiteral("Tavrin_utf8.log")});
        }
    }
}

// ---------------------------------------------------------------------------------------
// Bad reports and project files

/// Bytes put in place of one input, what the run ends with, and a line the log must hold.
struct InputCase {
    const char* what;
    QByteArray bytes;
    int exitCode;
    QString logLine;
    bool documentsWritten;
    /// A document that is not written even so, or null.
    const char* except = nullptr;
};

/// The bytes of a literal that may hold NUL bytes.
template <int N>
QByteArray bytesOf(const char (&literal)[N]) {
    return QByteArray(literal, N - 1);
}

/// Checks which documents of the project a run of an input case wrote.
void expectDocuments(const QString& outFolder, const InputCase& c) {
    for (const char* name : kDocuments) {
        const bool written = c.documentsWritten && (!c.except || qstrcmp(name, c.except) != 0);
        EXPECT_EQ(QFileInfo(outFolder + QLatin1Char('/') + u(name)).isFile(), written) << name;
    }
}

/// A line of 10 MB: a record whose name is that long.
QByteArray hugeRecord(const QByteArray& separator) {
    return "\"C9\"" + separator + "\"1\"" + separator + "\"\\" + QByteArray(10 << 20, 'N') +
           "\\TU\"\n";
}

/// What the system's Windows-1251 codec makes of the byte that Windows-1251 leaves undefined:
/// U+0098 where Qt converts with ICU (Linux), U+FFFD with Qt's own tables (Windows).
QChar undefinedByte() {
    const QString text = QTextCodec::codecForName("Windows-1251")->toUnicode("\x98");
    return text.isEmpty() ? QChar() : text.at(0);
}

QByteArray binaryBytes() {
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(static_cast<char>((i * 7919 + i / 256) & 0xFF));
    return bytes;
}

TEST_F(FaultRun, BadReportsAreLoggedWithoutCrashOrHang) {
    const QByteArray sub = cp1251(u(kSubReport));
    const QString subPath = reportPath("sub.bom");
    const InputCase cases[] = {
        {"empty report (a block without elements has no parts list)", QByteArray(), 0,
         u("WARNING : Блок \"%1\" не содержит элементов, перечень элементов не создаётся")
             .arg(u(kSub)),
         true, "АБВГ.436234.012ПЭ3.sch"},
        {"binary report", binaryBytes(), 0, u("Закрываем \"%1\" файл;").arg(subPath), true},
        {"NUL bytes in a record", bytesOf("\"C5\"\t\"1\"\t\"\\K\0\0\\T\"\n") + sub, 0,
         u("Закрываем \"%1\" файл;").arg(subPath), true},
        {"undefined Windows-1251 byte 0x98", "\"C5\"\t\"1\"\t\"\\K\x98\\T\"\n\x98\n" + sub, 0,
         asLogged(u("ERROR: Неверный формат строки : {%1}").arg(undefinedByte())), true},
        {"a 10 MB line", sub + hugeRecord("\t"), 0, u("Закрываем \"%1\" файл;").arg(subPath), true},
        {"a 10 MB line without a double quote", QByteArray(10 << 20, 'x') + "\n" + sub, 0,
         u("Закрываем \"%1\" файл;").arg(subPath), true},
        {"no final line end", sub + "\"R5\"\t\"1\"\t\"\\last\\T\"", 0,
         u("   R5\tlast   ") + u("   T   1"), true},
        {"report exported in UTF-8", QByteArray(kSubReport), 0,
         u("WARNING : Файл \"%1\" похож на текст в кодировке UTF-8, а читается в кодовой "
           "странице 1251; экспортируйте его в кодировке Windows-1251;")
             .arg(subPath),
         true},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(path(QStringLiteral("out"))).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
        writeFile(subPath, c.bytes);
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError.toStdString();
        const QStringList lines = logLines();
        EXPECT_TRUE(lines.contains(c.logLine)) << c.logLine.toStdString();
        // The run went through to the last section.
        EXPECT_EQ(lines.filter(QStringLiteral("} END ")).size(), 10);
        expectDocuments(path(QStringLiteral("out")), c);
    }
}

TEST_F(FaultRun, AReportThatIsADirectoryStopsTheRunAndKeepsTheDocuments) {
    const QMap<QString, QByteArray> before = firstRun();
    ASSERT_TRUE(QFile::remove(reportPath("sub.bom")));
    ASSERT_TRUE(QDir().mkdir(reportPath("sub.bom")));
    EXPECT_EQ(run().exitCode, 2);
    const QStringList lines = logLines();
    EXPECT_EQ(lines.value(lines.size() - 1),
              u("ERROR: Не могу открыть \"%1\" файл;").arg(reportPath("sub.bom")));
    QMap<QString, QByteArray> after = outFiles();
    after.remove(QStringLiteral("Tavrin_utf8.log"));
    QMap<QString, QByteArray> documents = before;
    documents.remove(QStringLiteral("Tavrin_utf8.log"));
    EXPECT_EQ(after, documents);
}

TEST_F(FaultRun, BadProjectFilesAreLoggedWithoutCrashOrHang) {
    const QByteArray project = cp1251(u(kProject));
    const QString noEntry = u("ERROR: В файле проекта нет ни одной допустимой записи;");
    // The undefined byte in a decimal number: on Windows U+FFFD, which goes into the names of
    // the block's documents as "?", a character Windows file names cannot hold, so that none of
    // them can be created; elsewhere U+0098, a control character, refused as a '/' is, which
    // leaves the project without an accepted line. Either way the run fails.
#ifdef Q_OS_WIN
    const QString undefinedByteLine = asLogged(path(QStringLiteral("project/./sub.bom = N")) +
                                               undefinedByte() + QStringLiteral(".1"));
#else
    const QString undefinedByteLine =
        u("ERROR: Децимальный номер : \"N%1.1\" содержит недопустимые символы")
            .arg(undefinedByte());
#endif
    const InputCase cases[] = {
        {"empty project file", QByteArray(), 2, noEntry, false},
        {"binary project file", binaryBytes(), 2, noEntry, false},
        {"NUL bytes around the fields", bytesOf("\0\"./sub.bom\"\0\"N.1\"\0\"ad\"\0\n"), 0,
         path(QStringLiteral("project/./sub.bom = N.1")), false},
        {"undefined Windows-1251 byte 0x98 in a decimal number",
         "\"./sub.bom\" \"N\x98.1\" \"ad\"\n", 2, undefinedByteLine, false},
        {"a 10 MB line", QByteArray(10 << 20, '.') + "\n" + project, 0, u("} END "), true},
        {"no final line end", project + "\"./sub.bom\" \"N.2\" \"ad\"", 0,
         path(QStringLiteral("project/./sub.bom = N.2")), true},
        {"project file exported in UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF\"./top.bom\" \"N.1\" \"pcad\"\n", 0,
         u("WARNING : Файл \"%1\" похож на текст в кодировке UTF-8, а читается в кодовой "
           "странице 1251; экспортируйте его в кодировке Windows-1251;")
             .arg(projectPath()),
         false},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(path(QStringLiteral("out"))).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
        writeFile(projectPath(), c.bytes);
        const RunResult result = run();
        EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError.toStdString();
        EXPECT_TRUE(logLines().contains(c.logLine)) << c.logLine.toStdString();
        expectDocuments(path(QStringLiteral("out")), c);
    }
}

TEST_F(FaultRun, AProjectFileThatIsADirectoryIsLogged) {
    ASSERT_TRUE(QFile::remove(projectPath()));
    ASSERT_TRUE(QDir().mkdir(projectPath()));
    EXPECT_EQ(run().exitCode, 2);
    EXPECT_EQ(logLines(), QStringList{u("ERROR: Не могу открыть \"%1\" файл;").arg(projectPath())});
}

// ---------------------------------------------------------------------------------------
// Block hierarchies

TEST_F(FaultRun, AVeryDeepHierarchyIsExpandedToTheBottom) {
    const int depth = 200;
    QString project;
    for (int level = 0; level < depth; ++level) {
        project += QStringLiteral("\"./b%1.bom\" \"N.%1\" \"pcad\"\n").arg(level);
        QString report = QStringLiteral("\"C1\"@\"1\"@\"\\Part%1\\TU\"\n").arg(level);
        if (level + 1 < depth)
            report += QStringLiteral("\"A1\"@\"1\"@\"\\Block\\N.%1\"\n").arg(level + 1);
        writeFile(path(QStringLiteral("project/b%1.bom").arg(level)), cp1251(report));
    }
    writeFile(projectPath(), cp1251(project));
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QStringList lines = logLines();
    EXPECT_EQ(lines.filter(u("   входит блок \"Block   N.")).size(), depth - 1);
    // The deepest part reaches the purchased-items list.
    const QByteArray list = readFile(path(QStringLiteral("out/N.0")) + u("ВП.txt"));
    EXPECT_TRUE(list.contains(QStringLiteral("Part%1").arg(depth - 1).toLatin1()));
}

TEST_F(FaultRun, ACycleOfBlocksIsReportedAndTheRunEnds) {
    writeProject("\"./top.bom\" \"N.1\" \"pcad\"\n\"./sub.bom\" \"N.2\" \"ad\"\n",
                 "\"A1\"@\"1\"@\"\\Блок\\N.2\"\n\"C1\"@\"1\"@\"\\К10\\ТУ\"\n",
                 "\"A1\"\t\"1\"\t\"\\Блок\\N.1\"\n\"A2\"\t\"1\"\t\"\\Блок\\N.2\"\n");
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 2);
    const QStringList lines = logLines();
    EXPECT_FALSE(lines.filter(u("ERROR: Циклическое включение блока")).isEmpty());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("out/N.1")) + u("ВП.sch")).isFile());
}

}  // namespace
