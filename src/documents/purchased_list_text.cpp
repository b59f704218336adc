/*
 * Turns the ordered purchased list into the bytes of two TAB-separated text files, checks its
 * quantities against the printable limit and writes such bytes to disk. Text is built as a QString
 * and encoded to Windows-1251 once at the end. The order list and the quantity check both add up
 * runs of neighbouring elements, so they depend on the incoming order: equal components that do
 * not stand next to each other are not added together.
 */
#include "documents/purchased_list_text.h"

#include <QStringList>
#include <QTextCodec>

#include "base/cp1251_codec.h"
#include "base/files.h"
#include "base/platform.h"
#include "base/run_log.h"
#include "documents/designator_kinds.h"
#include "sheets/document_writer.h"

namespace bom2eskd {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

/// The column names of the order list.
const char* const kOrderColumns[] = {"Наименование", "Обозначение", "Фирма/ТУ", "Код группы",
                                     "Количество",   "Примечание",  "Цена"};

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QByteArray encode(const QString& text) {
    return windows1251()->fromUnicode(text);
}

}  // namespace

// An empty list gives empty content, since this list has no header line; purchasedOrderList()
// still writes its header then.
QByteArray purchasedTextList(const std::vector<Element>& purchased) {
    // Appended field by field: the list has a line per item of the project.
    QString text;
    for (const Element& e : purchased) {
        for (const QString* field :
             {&e.refLetters, &e.name, &e.explanation, &e.supplyDocument, &e.decimalNumber}) {
            text += *field;
            text += QLatin1Char('\t');
        }
        text += QString::number(e.quantity);
        text += kLineEnd;
    }
    return encode(text);
}

// Takes one run of neighbours per pass. Three matching elements with quantities 2, 3 and 5 become
// one line with 10, worded after the first of them.
QByteArray purchasedOrderList(const std::vector<Element>& purchased) {
    QStringList header;
    for (const char* column : kOrderColumns)
        header << u(column);
    QString text = header.join(QLatin1Char('\t')) + kLineEnd;

    size_t position = 0;
    while (position < purchased.size()) {
        const Element& first = purchased[position];
        quint64 total = first.quantity;
        // Compares neighbours, not each element with the first, and stops on the last element of
        // the run; the step at the end of the outer loop then moves past it.
        while (position + 1 < purchased.size() &&
               sameKindOtherBlock(purchased[position], purchased[position + 1])) {
            ++position;
            total = addedQuantity(total, purchased[position].quantity);
        }
        const QString kind = kindWords(first).orderKindWord;
        // The columns: kind word (or the letters), name and explanation, supply document, group
        // code (empty), quantity, note and price (empty).
        text += kind.isEmpty() ? first.refLetters : kind;
        text += QLatin1Char('\t');
        text += first.name;
        text += first.explanation;
        text += QLatin1Char('\t');
        text += first.supplyDocument;
        // Two TABs leave one column empty. With the two TABs after the quantity a line has six,
        // which matches the seven names in kOrderColumns; a new column has to be added in both
        // places.
        text += QLatin1String("\t\t");
        text += QString::number(total);
        text += QLatin1String("\t\t");
        text += kLineEnd;
        ++position;
    }
    return encode(text);
}

// The entries point into `purchased`, so they are valid only while that vector lives and is not
// changed.
std::vector<QuantityTooLarge> quantitiesTooLarge(const std::vector<Element>& purchased) {
    std::vector<QuantityTooLarge> found;
    size_t position = 0;
    while (position < purchased.size()) {
        const size_t first = position;
        quint64 total = purchased[position].quantity;
        bool itemTooLarge = total > kLargestQuantity;
        if (itemTooLarge)
            found.push_back({&purchased[position], false});
        // The same walk as in purchasedOrderList(), so that the totals tested here are those
        // printed there; a change to one belongs in the other too.
        while (position + 1 < purchased.size() &&
               sameKindOtherBlock(purchased[position], purchased[position + 1])) {
            ++position;
            const quint64 quantity = purchased[position].quantity;
            if (quantity > kLargestQuantity) {
                found.push_back({&purchased[position], false});
                itemTooLarge = true;
            }
            total = addedQuantity(total, quantity);
        }
        // A total is reported only when no single quantity of the run was. With a limit of M,
        // quantities M and 1 give one total entry at the first element; M + 1 and 1 give an entry
        // for the first element and none for the total.
        if (!itemTooLarge && total > kLargestQuantity)
            found.push_back({&purchased[first], true});
        ++position;
    }
    return found;
}

bool writePurchasedListFile(const sheets::RunContext& run, const QString& path,
                            const QByteArray& content) {
    RunLog& log = run.log;
    files::AtomicFile file(platform::outputFileName(path), run.commits);
    if (!file.open()) {
        log.cannotCreate(path);
        return false;
    }
    file.write(content);
    log.creating(path);
    // The closing line follows a failed commit as well, so it pairs with the creating line; a
    // failed open returns before either is logged.
    const bool written = file.commit();
    if (!written)
        log.cannotWrite(path);
    log.closing(path);
    return written;
}

}  // namespace bom2eskd
