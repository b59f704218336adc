// Lines written in a batch reach the log together when the batch ends, whole and in order;
// lines written behind a kept place wait until it is filled;
// error and warning lines are counted and echoed by their call, never by their text.

#include <QTextStream>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/run_log.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

TEST(RunLogBatch, LinesAppearTogetherWhenTheOutermostBatchEnds) {
    LogCapture capture;
    RunLog& log = capture.log();
    log.line(QStringLiteral("before"));
    {
        const RunLog::Batch outer(log);
        log.warning(QStringLiteral("one"));
        {
            const RunLog::Batch inner(log);
            log.emptyLine();
            log.error(QStringLiteral("two"));
        }
        EXPECT_EQ(capture.text(), QStringLiteral("before\n"));  // still gathered
        log.end();
    }
    EXPECT_EQ(capture.text(), QStringLiteral("before\nWARNING : one\n\nERROR: two\n} END \n"));
    log.line(QStringLiteral("after"));
    EXPECT_TRUE(capture.text().endsWith(QStringLiteral("} END \nafter\n")));
    // Lines count as written when they are written into the batch.
    EXPECT_EQ(log.warningLines(), 1);
    EXPECT_EQ(log.errorLines(), 1);
}

TEST(RunLog, SeverityComesFromTheCallNotFromTheText) {
    std::vector<std::pair<RunLog::Severity, QString>> echoed;
    QString buffer;
    QTextStream stream(&buffer);
    RunLog log(&stream, [&echoed](RunLog::Severity severity, const QString& text) {
        echoed.emplace_back(severity, text);
    });
    log.line(QStringLiteral("ERROR: quoted from an input"));
    log.line(QStringLiteral("WARNING : quoted too"));
    log.error(QStringLiteral("real"));
    log.warning(QStringLiteral("also real"));
    stream.flush();
    EXPECT_EQ(buffer, QStringLiteral("ERROR: quoted from an input\nWARNING : quoted too\n"
                                     "ERROR: real\nWARNING : also real\n"));
    EXPECT_EQ(log.errorLines(), 1);
    EXPECT_EQ(log.warningLines(), 1);
    ASSERT_EQ(echoed.size(), 2u);
    EXPECT_EQ(echoed[0].first, RunLog::Severity::Error);
    EXPECT_EQ(echoed[0].second, QStringLiteral("ERROR: real"));
    EXPECT_EQ(echoed[1].first, RunLog::Severity::Warning);
    EXPECT_EQ(echoed[1].second, QStringLiteral("WARNING : also real"));
    EXPECT_TRUE(log.healthy());
}

TEST(RunLog, WithoutAStreamLinesAreOnlyCounted) {
    RunLog log;
    {
        const RunLog::Batch batch(log);
        log.warning(QStringLiteral("lost"));
    }
    EXPECT_EQ(log.warningLines(), 1);
    EXPECT_TRUE(log.healthy());
}

}  // namespace

namespace {

TEST(RunLogPlace, LinesWaitBehindAKeptPlaceAndReachTheLogInOrder) {
    LogCapture capture;
    RunLog& log = capture.log();
    log.line(QStringLiteral("document 1"));
    const RunLog::Place first = log.reserve();
    log.line(QStringLiteral("document 2"));
    const RunLog::Place second = log.reserve();
    {
        const RunLog::Batch batch(log);
        log.warning(QStringLiteral("document 3"));
    }
    EXPECT_EQ(capture.text(), QStringLiteral("document 1\n"));
    // The later place filled first: still behind the earlier one.
    log.fill(second, [&log] { log.line(QStringLiteral("pdf 2")); });
    EXPECT_EQ(capture.text(), QStringLiteral("document 1\n"));
    log.fill(first, [&log] {
        log.error(QStringLiteral("pdf 1 failed"));
        log.line(QStringLiteral("pdf 1"));
    });
    EXPECT_EQ(capture.text(), QStringLiteral("document 1\nERROR: pdf 1 failed\npdf 1\ndocument 2\n"
                                             "pdf 2\nWARNING : document 3\n"));
    log.line(QStringLiteral("after"));
    EXPECT_TRUE(capture.text().endsWith(QStringLiteral("document 3\nafter\n")));
    EXPECT_EQ(log.errorLines(), 1);
    EXPECT_EQ(log.warningLines(), 1);
    // A place is filled once.
    log.fill(first, [&log] { log.line(QStringLiteral("again")); });
    EXPECT_FALSE(capture.text().contains(QStringLiteral("again")));
}

TEST(RunLogPlace, WhatWaitsBehindAPlaceNeverFilledIsWrittenWhenTheLogEnds) {
    QString buffer;
    QTextStream stream(&buffer);
    {
        RunLog log(&stream);
        log.line(QStringLiteral("one"));
        log.reserve();
        log.line(QStringLiteral("two"));
        stream.flush();
        EXPECT_EQ(buffer, QStringLiteral("one\n"));
    }
    stream.flush();
    EXPECT_EQ(buffer, QStringLiteral("one\ntwo\n"));
}

TEST(RunLogPlace, TooManyLinesWaitingHaveTheFirstPlacesFilledAtOnce) {
    LogCapture capture;
    RunLog& log = capture.log();
    std::vector<RunLog::Place> places(3);
    QStringList asked;
    // Each place, asked to, fills itself; the last one cannot be filled at once.
    for (int k = 0; k < 3; ++k) {
        places[k] = log.reserve([&, k] {
            asked << QString::number(k);
            if (k < 2)
                log.fill(places[k], [&log, k] { log.line(QStringLiteral("pdf %1").arg(k)); });
        });
        log.line(QStringLiteral("document %1").arg(k + 1));
    }
    const QString half(RunLog::kMostHeld / 2, QLatin1Char('x'));
    log.line(half);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(capture.text(), QString());
    // Past the bound: the places are filled in order while they can be; the third stays kept,
    // the lines still wait behind it, and it is not asked again.
    log.line(half);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(capture.text(), QStringLiteral("pdf 0\ndocument 1\npdf 1\ndocument 2\n"));
    log.line(half);
    log.line(half);
    EXPECT_EQ(asked.size(), 3);
    log.fill(places[2], [&log] { log.line(QStringLiteral("pdf 2")); });
    EXPECT_EQ(capture.text(), QStringLiteral("pdf 0\ndocument 1\npdf 1\ndocument 2\npdf 2\n"
                                             "document 3\n") +
                                  (half + QLatin1Char('\n')).repeated(4));
}

}  // namespace
