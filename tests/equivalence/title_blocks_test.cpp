// The title blocks taken from the project in one pass over the reports are those of the
// straightforward search, block by block, through the reports in project order: on many random
// projects with shared blocks, repeated numbers, self-references and unnamed lines.

#include <gtest/gtest.h>

#include "model/bom_document.h"
#include "model/title_block.h"
#include "random_elements.h"
#include "straightforward.h"

using namespace bom2eskd;

namespace {

QStringList describe(const std::vector<TitleBlockValues>& blocks) {
    QStringList result;
    for (const TitleBlockValues& block : blocks) {
        result << block.decimalNumber;
        for (const auto& value : block.values)
            result << value.first + QLatin1Char('=') + value.second;
    }
    return result;
}

TEST(TitleBlocks, OnePassFindsWhatTheSearchPerBlockFinds) {
    const QStringList numbers = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                 QStringLiteral("D"), QStringLiteral("E")};
    const QStringList names = {QString(), QString::fromUtf8("Модуль"), QStringLiteral("X")};
    for (quint32 seed = 1; seed <= 2000; ++seed) {
        RandomElements random(seed);
        std::vector<BomDocument> documents(random.below(7));
        for (BomDocument& document : documents) {
            document.decimalNumber = numbers[static_cast<int>(random.below(5))];
            for (quint32 line = random.below(6); line > 0; --line) {
                Element element;
                element.name = names[static_cast<int>(random.below(3))];
                element.supplyDocument = random.below(3) == 0
                                             ? QStringLiteral("ТУ")
                                             : numbers[static_cast<int>(random.below(5))];
                document.elements.push_back(element);
            }
        }
        ASSERT_EQ(describe(titleBlocksFromProject(documents)),
                  describe(straightforward::titleBlocksFromProject(documents)))
            << "seed " << seed;
    }
}

}  // namespace
