#pragma once
// Random lists of elements for the equivalence tests, deterministic from a seed: few distinct
// texts, so that equal keys, equal names with other explanations, empty texts and names
// contained in others are common, with the case, blank, point and "+-" variants that the
// similarity check normalizes.

#include <QString>
#include <QStringList>

#include <vector>

#include "model/element.h"

using namespace bom2eskd;

/// A small deterministic generator (the same numbers on every platform).
class RandomElements {
  public:
    explicit RandomElements(quint32 seed) : state_(seed * 2654435761u + 1) {}

    /// A number from 0 to n - 1.
    quint32 below(quint32 n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<quint32>(state_ % n);
    }

    /// Up to `most` pieces drawn from `pieces`, joined.
    QString text(const QStringList& pieces, quint32 most) {
        QString result;
        for (quint32 count = below(most + 1); count > 0; --count)
            result += pieces[static_cast<int>(below(static_cast<quint32>(pieces.size())))];
        return result;
    }

    /// One element; often a variant of an element made before.
    Element element() {
        Element e;
        if (!made_.empty() && below(5) < 2) {
            e = made_[below(static_cast<quint32>(made_.size()))];
            if (below(3) == 0)
                e.name = text(namePieces(), 1) + e.name;  // a name that contains the other
        } else {
            e.refLetters = pick({"C", "R", "DD", "VD", "X", "C"});
            e.name = text(namePieces(), 4);
            e.explanation = below(2) == 0 ? QString() : text(explanationPieces(), 3);
            e.supplyDocument = pick({"", "ТУ", "ту", "Т У", "ТУ.1", "ТУ,1"});
        }
        e.decimalNumber = pick({"АБВГ.468000.001", "АБВГ.468000.002", "АБВГ.468000.003"});
        e.refNumber = below(12);
        e.quantity = below(10) == 0 ? 0xFFFFFFFFu : below(6);
        made_.push_back(e);
        return e;
    }

    /// A list of n elements.
    std::vector<Element> list(size_t n) {
        std::vector<Element> result;
        for (size_t i = 0; i < n; ++i)
            result.push_back(element());
        return result;
    }

  private:
    static const QStringList& namePieces() {
        static const QStringList pieces = {
            QString::fromUtf8("К10"),  QString::fromUtf8("к10"), QStringLiteral("-17"),
            QString::fromUtf8("-17б"), QString::fromUtf8("Б"),   QStringLiteral(" "),
            QStringLiteral("  "),      QStringLiteral("."),      QStringLiteral(","),
            QStringLiteral("+-"),      QString::fromUtf8("±"),   QStringLiteral("0,25"),
            QStringLiteral("0.25"),    QStringLiteral("A"),      QStringLiteral("a"),
            QStringLiteral("\t"),      QString::fromUtf8("Ё"),   QString::fromUtf8("ё"),
        };
        return pieces;
    }
    static const QStringList& explanationPieces() {
        static const QStringList pieces = {
            QString::fromUtf8("мкФ"), QString::fromUtf8("МКФ"), QStringLiteral(" "),
            QStringLiteral("."),      QStringLiteral(","),      QStringLiteral("+-"),
            QString::fromUtf8("±"),   QStringLiteral("10%"),
        };
        return pieces;
    }
    QString pick(std::initializer_list<const char*> texts) {
        const quint32 at = below(static_cast<quint32>(texts.size()));
        return QString::fromUtf8(*(texts.begin() + at));
    }

    quint64 state_;
    std::vector<Element> made_;
};

/// Every member of an element, for comparisons that show what differs.
inline QString describe(const Element& e) {
    return QStringList{QString::number(static_cast<int>(e.status)),
                       QString::number(e.quantity),
                       e.supplyDocument,
                       e.decimalNumber,
                       e.refLetters,
                       QString::number(e.refNumber),
                       e.name,
                       e.explanation}
        .join(QLatin1Char('|'));
}

/// Every member of every element of a list.
inline QStringList describe(const std::vector<Element>& list) {
    QStringList result;
    for (const Element& e : list)
        result << describe(e);
    return result;
}
