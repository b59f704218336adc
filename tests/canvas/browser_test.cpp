// The preview of each canvas opened in a real headless browser (Chromium): the page loads
// and shows every sheet, and takes its own copy of the drawing font. The screenshots stay in
// the build tree (canvas-previews/) for people to look at.

#include "font_files.h"
#include "test_support.h"
#include "tool_runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>

using namespace canvastest;

namespace {

QString chromium() {
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
        if (QFile::exists(QLatin1String(path))) {
            return QLatin1String(path);
        }
    }
    return QString();
}

/// A headless Chromium run with a fresh profile and nothing talking to the network.
ToolRun runChromium(const QString& profile, const QStringList& arguments) {
    QStringList all = {QStringLiteral("--headless"),
                       QStringLiteral("--no-sandbox"),
                       QStringLiteral("--disable-gpu"),
                       QStringLiteral("--disable-quic"),
                       QStringLiteral("--no-first-run"),
                       QStringLiteral("--disable-background-networking"),
                       QStringLiteral("--disable-component-update"),
                       QStringLiteral("--disable-sync"),
                       QStringLiteral("--hide-scrollbars"),
                       QStringLiteral("--user-data-dir=") + profile};
    return runTool(chromium(), all + arguments, 180000);
}

/// Width and height of a PNG image from its header; false when the bytes are no PNG.
bool pngSize(const QByteArray& png, int& width, int& height) {
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR") {
        return false;
    }
    auto be32 = [&png](int at) {
        return (static_cast<uchar>(png[at]) << 24) | (static_cast<uchar>(png[at + 1]) << 16) |
               (static_cast<uchar>(png[at + 2]) << 8) | static_cast<uchar>(png[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

}  // namespace

TEST(Browser, ShowsEverySheetOfEachCanvas) {
    SKIP_ON_WINDOWS_NEEDS("Chromium");
    if (chromium().isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("CI")) {
            FAIL() << "chromium is not installed (needed on CI)";
        }
        GTEST_SKIP() << "chromium is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shots = buildDir() + QStringLiteral("/canvas-previews");
    QDir().mkpath(shots);
    for (const QString& name : canvasNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString page = dir.filePath(name + QStringLiteral(".html"));
        const ToolRun preview =
            runTool(previewTool(), {canvasPath(name), QStringLiteral("-o"), page});
        ASSERT_EQ(preview.exitCode, 0) << preview.err.constData();

        // The DOM after loading: the page's title and one SVG per sheet, in order.
        const QString url = QUrl::fromLocalFile(page).toString();
        const ToolRun dom = runChromium(dir.filePath(QStringLiteral("profile-dom")),
                                        {QStringLiteral("--dump-dom"), url});
        ASSERT_TRUE(dom.finished);
        ASSERT_EQ(dom.exitCode, 0) << dom.err.constData();
        const QString html = QString::fromUtf8(dom.out);
        EXPECT_TRUE(html.contains(QStringLiteral("<title>") + name + QStringLiteral("</title>")));
        EXPECT_EQ(html.count(QStringLiteral("<svg class=\"sheet-svg\"")), 2);
        EXPECT_LT(html.indexOf(QStringLiteral("<h2>Лист 1 ")),
                  html.indexOf(QStringLiteral("<h2>Лист 2 ")));
        EXPECT_TRUE(html.trimmed().endsWith(QStringLiteral("</html>")));

        // A screenshot of the whole page: sheets of 96 px per inch, stacked.
        static const QRegularExpression size(
            QStringLiteral("width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\""));
        double width = 0, height = 0;
        auto sheets = size.globalMatch(html);
        while (sheets.hasNext()) {
            const auto m = sheets.next();
            width = std::max(width, m.captured(1).toDouble());
            height += m.captured(2).toDouble();
        }
        const int pxWidth = static_cast<int>(std::ceil(width * 96 / 25.4)) + 40;
        const int pxHeight = static_cast<int>(std::ceil(height * 96 / 25.4)) + 200;
        const QString shot =
            shots + QLatin1Char('/') + QFileInfo(name).completeBaseName() + QStringLiteral(".png");
        QFile::remove(shot);
        const ToolRun screenshot =
            runChromium(dir.filePath(QStringLiteral("profile-shot")),
                        {QStringLiteral("--window-size=%1,%2").arg(pxWidth).arg(pxHeight),
                         QStringLiteral("--screenshot=") + shot, url});
        ASSERT_TRUE(screenshot.finished);
        EXPECT_EQ(screenshot.exitCode, 0) << screenshot.err.constData();
        const QByteArray png = readFile(shot);
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(png, w, h)) << shot.toStdString();
        EXPECT_EQ(w, pxWidth);
        EXPECT_EQ(h, pxHeight);
        // A drawn form compresses far worse than an empty page (a few kilobytes).
        EXPECT_GT(png.size(), 40000) << shot.toStdString();
    }
}

TEST(Browser, TakesThePreviewsOwnCopyOfTheDrawingFont) {
    SKIP_ON_WINDOWS_NEEDS("Chromium");
    if (chromium().isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("CI")) {
            FAIL() << "chromium is not installed (needed on CI)";
        }
        GTEST_SKIP() << "chromium is not installed";
    }
    // A page of the words with the letters the program draws itself in osifont's style: the
    // browser loads the page's copy of the font (a font it refused would fail to load).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(QStringLiteral("words.sch"));
    const QString page = dir.filePath(QStringLiteral("words.html"));
    writeFile(sheet, ownLetterSheet());
    const ToolRun preview = runTool(previewTool(), {sheet, QStringLiteral("-o"), page});
    ASSERT_EQ(preview.exitCode, 0) << preview.err.constData();
    QByteArray html = readFile(page);
    ASSERT_TRUE(html.contains("</body>"));
    html.replace("</body>",
                 "<script>document.fonts.load(\"12px 'bom2eskd-lettering'\", "
                 "\"\xD1\x8C\xD0\xB7\xD0\xAD\").then(function (faces) { "
                 "document.body.setAttribute('data-lettering', faces.length === 1 && "
                 "faces[0].status === 'loaded' ? 'loaded' : 'none'); }, function () { "
                 "document.body.setAttribute('data-lettering', 'failed'); });</script></body>");
    writeFile(page, html);
    const QString url = QUrl::fromLocalFile(page).toString();
    const ToolRun dom = runChromium(
        dir.filePath(QStringLiteral("profile-dom")),
        {QStringLiteral("--virtual-time-budget=10000"), QStringLiteral("--dump-dom"), url});
    ASSERT_TRUE(dom.finished);
    ASSERT_EQ(dom.exitCode, 0) << dom.err.constData();
    EXPECT_TRUE(dom.out.contains("data-lettering=\"loaded\"")) << dom.out.right(300).constData();

    // A picture of it for people to look at.
    const QString shots = buildDir() + QStringLiteral("/canvas-previews");
    QDir().mkpath(shots);
    const ToolRun screenshot = runChromium(
        dir.filePath(QStringLiteral("profile-shot")),
        {QStringLiteral("--window-size=834,700"), QStringLiteral("--force-device-scale-factor=3"),
         QStringLiteral("--screenshot=") + shots + QStringLiteral("/own-letters.png"), url});
    EXPECT_EQ(screenshot.exitCode, 0) << screenshot.err.constData();
}
