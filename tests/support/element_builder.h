#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

#include "model/bom_document.h"
#include "model/element.h"

/// Builds an element field by field, each named:
/// `ElementBuilder().ref("C12").name("К10-17").supply("ОЖО.460.107ТУ").quantity(3)`.
/// What is not named stays as in a default element (empty texts, zero numbers). Texts are
/// UTF-8. Converts to an Element wherever one is expected.
class ElementBuilder {
  public:
    /// The designator as the report writes it: its non-digit characters are the letters, its
    /// digits the number ("C12", "DD3", "C" with number 0).
    ElementBuilder& ref(const char* designator) {
        element_.refLetters.clear();
        element_.refNumber = 0;
        for (const QChar c : QString::fromUtf8(designator)) {
            if (c.isDigit())
                element_.refNumber = element_.refNumber * 10 + static_cast<quint32>(c.digitValue());
            else
                element_.refLetters += c;
        }
        return *this;
    }
    ElementBuilder& letters(const char* refLetters) {
        element_.refLetters = QString::fromUtf8(refLetters);
        return *this;
    }
    ElementBuilder& number(quint32 refNumber) {
        element_.refNumber = refNumber;
        return *this;
    }
    ElementBuilder& name(const char* text) { return name(QString::fromUtf8(text)); }
    ElementBuilder& name(const QString& text) {
        element_.name = text;
        return *this;
    }
    ElementBuilder& explanation(const char* text) {
        element_.explanation = QString::fromUtf8(text);
        return *this;
    }
    ElementBuilder& supply(const char* text) { return supply(QString::fromUtf8(text)); }
    ElementBuilder& supply(const QString& text) {
        element_.supplyDocument = text;
        return *this;
    }
    /// The decimal number of the block whose report lists the element.
    ElementBuilder& block(const char* decimalNumber) {
        return block(QString::fromUtf8(decimalNumber));
    }
    ElementBuilder& block(const QString& decimalNumber) {
        element_.decimalNumber = decimalNumber;
        return *this;
    }
    ElementBuilder& quantity(quint32 count) {
        element_.quantity = count;
        return *this;
    }
    /// The parts list's "Примечание" of a netlist's part.
    ElementBuilder& note(const char* text) {
        element_.note = QString::fromUtf8(text);
        return *this;
    }
    /// The kind a netlist's fields name: singular and plural word (either may be "").
    ElementBuilder& kind(const char* singular, const char* plural) {
        element_.kindSingular = QString::fromUtf8(singular);
        element_.kindPlural = QString::fromUtf8(plural);
        return *this;
    }
    /// Chosen when the board is adjusted ("R1*").
    ElementBuilder& adjusted() {
        element_.adjust = true;
        return *this;
    }
    ElementBuilder& status(bom2eskd::ElementStatus status) {
        element_.status = status;
        return *this;
    }

    bom2eskd::Element build() const { return element_; }
    operator bom2eskd::Element() const { return element_; }

  private:
    bom2eskd::Element element_;
};

/// A block whose report lists lines of (name, supply document).
inline bom2eskd::BomDocument blockOf(
    const char* number, std::initializer_list<std::pair<const char*, const char*>> lines) {
    bom2eskd::BomDocument document;
    document.decimalNumber = QString::fromUtf8(number);
    for (const auto& line : lines) {
        bom2eskd::Element element;
        element.refLetters = QStringLiteral("A");
        element.refNumber = 1;
        element.quantity = 1;
        element.name = QString::fromUtf8(line.first);
        element.supplyDocument = QString::fromUtf8(line.second);
        element.decimalNumber = document.decimalNumber;
        document.elements.push_back(element);
    }
    return document;
}
