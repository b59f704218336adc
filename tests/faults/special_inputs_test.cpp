// Inputs that are no ordinary files, or too large to read, through the real program: FIFOs
// (whose open would block), devices that never end, sparse files of gigabytes. Each input of a
// run meets them: the project file, a report, the title-block file and a canvas. Nothing may
// hang or run out of memory; each is an error naming the file, and what the run cannot make is
// left as it was.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>

#include "base/files.h"
#include "project_folder.h"
#include "test_support.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char kProject[] =
    "\"./top.bom\"   \"АБВГ.469135.001\"   \"pcad\"\n"
    "\"./sub.bom\"   \"АБВГ.436234.012\"   \"ad\"\n";
const char kTopReport[] =
    "\"A1\"@\"2\"@\"\\Модуль питания\\АБВГ.436234.012\"\n"
    "\"C1\"@\"1\"@\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\n";
const char kSubReport[] = "\"C1\"\t\"1\"\t\"\\К53-68-10 мкФ\\ОЖО.460.172ТУ\"\n";
// One more element per report: every document of the project changes.
const char kTopExtra[] = "\"R1\"@\"1\"@\"\\Р1-12\\ТУ\"\n";
const char kSubExtra[] = "\"R1\"\t\"1\"\t\"\\Р1-12\\ТУ\"\n";

/// The inputs of a run.
enum class Input { Project, Report, Title, Canvas };

/// A way to put something that is no ordinary file in an input's place.
struct Condition {
    const char* what;
    /// Makes it at the path; false when this system cannot.
    std::function<bool(const QString&)> make;
    /// The reason the error line gives after the file's name.
    QString reason;
};

bool sparseFile(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

class SpecialInputs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyCanvases());
        folder_.writeProject(u(kProject), {{"top.bom", u(kTopReport)}, {"sub.bom", u(kSubReport)}});
        writeFile(titlePath(), cp1251(u("[*]\nРазраб. = Иванов И.И.\n")));
    }
    QString titlePath() const { return folder_.path(QStringLiteral("project/p.ini")); }
    QString pathOf(Input input) const {
        switch (input) {
            case Input::Project:
                return folder_.projectFile();
            case Input::Report:
                return folder_.path(QStringLiteral("project/sub.bom"));
            case Input::Title:
                return titlePath();
            case Input::Canvas:
                break;
        }
        return folder_.canvas(QStringLiteral("per_canvas.sch"));
    }
    /// The error line for an input that was not read, with the reason.
    QString errorLine(Input input, const QString& reason) const {
        switch (input) {
            case Input::Project:
                return u("ERROR: Не могу открыть \"%1\" файл%2;")
                    .arg(folder_.projectFile(), reason);
            case Input::Report:
                return u("ERROR: Не могу открыть \"%1\" файл%2;")
                    .arg(folder_.reportPath(QStringLiteral("sub.bom")), reason);
            case Input::Title:
                return u("ERROR: Не могу открыть \"%1\" файл основной надписи%2;")
                    .arg(titlePath(), reason);
            case Input::Canvas:
                break;
        }
        return u("ERROR: Не могу открыть \"per_canvas.sch\" файл%1").arg(reason);
    }

    /// Runs the project once, puts the condition in the input's place and runs it again
    /// (after changes to the reports that would change every document): checks the error, the
    /// status and which documents are kept; then puts the input back.
    void check(Input input, const Condition& condition) {
        const QString path = pathOf(input);
        const QByteArray original = readFile(path);
        const RunResult first = folder_.run();
        ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
        const QMap<QString, QByteArray> before = folder_.outFiles();
        writeFile(folder_.path(QStringLiteral("project/top.bom")),
                  cp1251(u(kTopReport) + u(kTopExtra)));
        if (input != Input::Report)
            writeFile(folder_.path(QStringLiteral("project/sub.bom")),
                      cp1251(u(kSubReport) + u(kSubExtra)));
        ASSERT_TRUE(QFile::remove(path));
        if (!condition.make(path)) {
            writeFile(path, original);
            GTEST_SKIP() << condition.what << " cannot be made here";
        }
        const RunResult result = folder_.run();
        QFile::remove(path);
        writeFile(path, original);
        folder_.writeProject(u(kProject), {{"top.bom", u(kTopReport)}, {"sub.bom", u(kSubReport)}});

        EXPECT_EQ(result.exitCode, 2) << "(-1: it hung and was killed)";
        const QString error = errorLine(input, condition.reason);
        const QStringList lines = folder_.logLines();
        EXPECT_EQ(lines.count(error), input == Input::Canvas ? 2 : 1) << error.toStdString();
        const QMap<QString, QByteArray> after = folder_.outFiles();
        for (auto file = before.begin(); file != before.end(); ++file) {
            if (file.key() == QLatin1String("Tavrin_utf8.log"))
                continue;
            // A project file or report that cannot be read stops the run: nothing is written.
            // A title-block file's values are missing, the rest is written. A canvas's
            // documents are not made.
            const bool kept = input == Input::Project || input == Input::Report ||
                              (input == Input::Canvas && file.key().contains(u("ПЭ3")));
            EXPECT_EQ(after.value(file.key()) == file.value(), kept) << file.key().toStdString();
        }
        EXPECT_EQ(after.keys(), before.keys());
    }

    ProjectFolder folder_;
};

const Input kInputs[] = {Input::Project, Input::Report, Input::Title, Input::Canvas};

const char* nameOf(Input input) {
    switch (input) {
        case Input::Project:
            return "project file";
        case Input::Report:
            return "report";
        case Input::Title:
            return "title-block file";
        case Input::Canvas:
            break;
    }
    return "canvas";
}

TEST_F(SpecialInputs, FifosAndDevicesAreNotReadAndNothingHangs) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "FIFOs and device files are made here with Unix calls";
#else
    const QString notRegular = u(": это не обычный файл (канал, устройство)");
    const auto device = [](const char* name) {
        return [name](const QString& path) {
            return QFileInfo::exists(QLatin1String(name)) && QFile::link(QLatin1String(name), path);
        };
    };
    const Condition conditions[] = {
        {"a FIFO without a writer",
         [](const QString& path) {
             return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
         },
         notRegular},
        {"/dev/zero", device("/dev/zero"), notRegular},
        {"/dev/urandom", device("/dev/urandom"), notRegular},
    };
    for (const Input input : kInputs) {
        for (const Condition& condition : conditions) {
            SCOPED_TRACE(std::string(nameOf(input)) + ": " + condition.what);
            check(input, condition);
        }
    }
#endif
}

TEST_F(SpecialInputs, FilesLargerThanTheInputLimitAreNotRead) {
    const QString tooLarge = u(": он больше %1 байт").arg(files::kInputLimit);
    const Condition conditions[] = {
        {"a sparse file of 3 GB",
         [](const QString& path) { return sparseFile(path, qint64(3) << 30); }, tooLarge},
        {"one byte past the limit",
         [](const QString& path) { return sparseFile(path, files::kInputLimit + 1); }, tooLarge},
    };
    for (const Input input : kInputs) {
        for (const Condition& condition : conditions) {
            SCOPED_TRACE(std::string(nameOf(input)) + ": " + condition.what);
            check(input, condition);
        }
    }
}

TEST_F(SpecialInputs, ReportsLargerTogetherThanTheInputLimitAreNotRead) {
    // The first report takes its bytes (LF line ends) from the limit; the second is within the
    // limit alone but not within what is left of it.
    const qint64 left = files::kInputLimit - cp1251(u(kTopReport) + u(kTopExtra)).size();
    const Condition together{
        "within the limit alone, not together",
        [](const QString& path) { return sparseFile(path, files::kInputLimit - 10); },
        u(": он больше %1 байт, оставшихся от %2 байт на все отчёты проекта")
            .arg(left)
            .arg(files::kInputLimit)};
    check(Input::Report, together);
}

}  // namespace
