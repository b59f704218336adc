// The seed corpus of every fuzz target, replayed through the targets' entry functions: each
// input runs without a crash or sanitizer report and keeps the properties the target checks.

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "fuzz_targets.h"
#include "test_support.h"

namespace {

QString corpusFolder(const char* target) {
    return sourceDir() + QStringLiteral("/fuzz/corpus/") + QLatin1String(target);
}

class CorpusReplay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(CorpusReplay, EverySeedKeepsTheTargetsProperties) {
    const fuzz::Target& target = GetParam();
    const QFileInfoList seeds =
        QDir(corpusFolder(target.name)).entryInfoList(QDir::Files, QDir::Name);
    ASSERT_FALSE(seeds.isEmpty()) << target.name;
    for (const QFileInfo& seed : seeds)
        EXPECT_TRUE(target.run(readFile(seed.filePath()))) << seed.fileName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(fuzz::targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) {
                             return std::string(info.param.name);
                         });

// A seed folder without a target would silently never be replayed.
TEST(FuzzTargets, EveryTargetHasItsCorpusAndEveryCorpusItsTarget) {
    const QStringList folders = QDir(sourceDir() + QStringLiteral("/fuzz/corpus"))
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(static_cast<size_t>(folders.size()), fuzz::targets().size());
    for (const QString& folder : folders)
        EXPECT_NE(fuzz::findTarget(folder), nullptr) << folder.toStdString();
}

}  // namespace
