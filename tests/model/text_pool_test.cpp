// The pool of shared texts gives back the text it is asked for, one copy per distinct text,
// and the numbering of texts gives equal numbers exactly to equal texts, whether the texts
// share their characters or not.

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

#include "model/text_pool.h"

using namespace bom2eskd;

namespace {

QString pooled(TextPool& pool, const QString& text) {
    return pool.text(text.constData(), text.constData() + text.size());
}

TEST(TextPool, GivesOneSharedCopyOfEachDistinctText) {
    TextPool pool;
    const QStringList texts = {QStringLiteral("C"), QString::fromUtf8("К10-17б"),
                               QStringLiteral("c"), QStringLiteral("C "), QString()};
    std::vector<QString> first;
    for (const QString& text : texts)
        first.push_back(pooled(pool, text));
    for (int i = 0; i < texts.size(); ++i) {
        const QString again =
            pooled(pool, QString(texts[i]).append(QStringLiteral("x")).chopped(1));
        EXPECT_EQ(first[i], texts[i]);
        EXPECT_EQ(again, texts[i]);
        EXPECT_FALSE(again.isNull());
        if (!texts[i].isEmpty()) {
            EXPECT_EQ(again.constData(), first[i].constData()) << i;  // the same copy
        }
    }
}

TEST(TextPool, KeepsManyTextsApart) {
    TextPool pool;
    std::vector<QString> given;
    for (int i = 0; i < 5000; ++i)
        given.push_back(pooled(pool, QString::number(i * 7919 % 3001)));
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(given[i], QString::number(i * 7919 % 3001));
}

TEST(TextNumbers, NumbersEqualTextsAlikeAndOthersApart) {
    // Copies that share their characters, equal texts made apart, empty and null texts.
    const QString shared = QString::fromUtf8("Конденсатор");
    const std::vector<QString> texts = {shared,
                                        QString::fromUtf8("Конденсатор"),
                                        QStringLiteral("R"),
                                        shared,
                                        QString(),
                                        QStringLiteral(""),
                                        QString::fromUtf8("Конденсатор").left(5),
                                        QStringLiteral("R"),
                                        QString(shared).append(QStringLiteral(" ")),
                                        shared};
    TextNumbers numbers;
    std::vector<int> numbered;
    for (const QString& text : texts)
        numbered.push_back(numbers.numberOf(text));
    for (size_t a = 0; a < texts.size(); ++a) {
        for (size_t b = 0; b < texts.size(); ++b)
            EXPECT_EQ(numbered[a] == numbered[b], texts[a] == texts[b]) << a << " " << b;
        EXPECT_EQ(numbers.texts()[static_cast<size_t>(numbered[a])], texts[a]);
    }
    // Numbered in the order met.
    EXPECT_EQ(numbered[0], 0);
    EXPECT_EQ(numbered[2], 1);
    EXPECT_EQ(numbers.texts().size(), 5u);
}

}  // namespace
