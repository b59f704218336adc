// Lines written in a batch reach the log together when the batch ends, whole and in order.

#include <gtest/gtest.h>

#include "app/run_log.h"
#include "test_support.h"

namespace {

TEST(RunLogBatch, LinesAppearTogetherWhenTheOutermostBatchEnds) {
    LogCapture log;
    RunLog::line(QStringLiteral("before"));
    {
        const RunLog::Batch outer;
        RunLog::line(QStringLiteral("WARNING : one"));
        {
            const RunLog::Batch inner;
            RunLog::emptyLine();
            RunLog::line(QStringLiteral("ERROR: two"));
        }
        EXPECT_EQ(log.text(), QStringLiteral("before\n"));  // still gathered
        RunLog::end();
    }
    EXPECT_EQ(log.text(), QStringLiteral("before\nWARNING : one\n\nERROR: two\n} END \n"));
    RunLog::line(QStringLiteral("after"));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("} END \nafter\n")));
    // Lines count as written when they are written into the batch.
    EXPECT_EQ(RunLog::warningLines(), 1);
    EXPECT_EQ(RunLog::errorLines(), 1);
}

TEST(RunLogBatch, WithoutALogNothingIsGathered) {
    RunLog::reset();
    {
        const RunLog::Batch batch;
        RunLog::line(QStringLiteral("WARNING : lost"));
    }
    LogCapture log;
    RunLog::line(QStringLiteral("first"));
    EXPECT_EQ(log.text(), QStringLiteral("first\n"));
}

}  // namespace
