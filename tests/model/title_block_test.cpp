// The title block of every block from the project's hierarchy.

#include "model/title_block.h"

#include <gtest/gtest.h>

#include "element_builder.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TEST(TitleBlock, NameAndFirstUseComeFromTheFirstBlockWhoseReportHoldsTheBlock) {
    // TOP holds POWER and CPU; CPU holds RS485 and POWER again (shared); CPU comes before
    // its parent in the project: order counts, not depth.
    const std::vector<BomDocument> documents = {
        blockOf("TOP", {{"Резистор", "ОЖО.467.180 ТУ"}, {"Модуль процессорный", "CPU"}}),
        blockOf("RS485", {{"Микросхема", "ТУ"}}),
        blockOf("CPU", {{"Модуль RS-485", "RS485"}, {"Питание (копия)", "POWER"}}),
        blockOf("POWER", {{"Конденсатор", "ТУ"}}),
        blockOf("SUB", {{"Модуль питания", "POWER"}}),
    };
    const std::vector<TitleBlockValues> blocks = titleBlocksFromProject(documents);
    ASSERT_EQ(blocks.size(), documents.size());
    struct Expected {
        const char* number;
        const char* title;
        const char* firstUse;
    };
    const Expected expected[] = {{"TOP", "", ""},
                                 {"RS485", "Модуль RS-485", "CPU"},
                                 {"CPU", "Модуль процессорный", "TOP"},
                                 {"POWER", "Питание (копия)", "CPU"},
                                 {"SUB", "", ""}};
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].decimalNumber, u(expected[i].number));
        EXPECT_EQ(blocks[i].value(u("Наименование")), u(expected[i].title)) << i;
        EXPECT_EQ(blocks[i].value(u("Перв. примен.")), u(expected[i].firstUse)) << i;
    }
}

}  // namespace
