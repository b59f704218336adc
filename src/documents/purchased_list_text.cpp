#include "documents/purchased_list_text.h"

#include <QStringList>
#include <QTextCodec>

#include "base/cp1251_codec.h"
#include "base/files.h"
#include "base/platform.h"
#include "base/run_log.h"
#include "documents/designator_kinds.h"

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

QByteArray purchasedTextList(const std::vector<Element>& purchased) {
    QString text;
    for (const Element& e : purchased) {
        text += QStringList{e.refLetters,     e.name,          e.explanation,
                            e.supplyDocument, e.decimalNumber, QString::number(e.quantity)}
                    .join(QLatin1Char('\t')) +
                kLineEnd;
    }
    return encode(text);
}

QByteArray purchasedOrderList(const std::vector<Element>& purchased) {
    QStringList header;
    for (const char* column : kOrderColumns)
        header << u(column);
    QString text = header.join(QLatin1Char('\t')) + kLineEnd;

    size_t position = 0;
    while (position < purchased.size()) {
        const Element& first = purchased[position];
        quint32 total = first.quantity;
        while (position + 1 < purchased.size() &&
               sameKindOtherBlock(purchased[position], purchased[position + 1])) {
            ++position;
            total += purchased[position].quantity;
        }
        const DesignatorKind* designatorKindOfFirst = designatorKind(first.refLetters);
        QString kind =
            designatorText(designatorKindOfFirst ? designatorKindOfFirst->orderKindWord : nullptr);
        if (kind.isEmpty())
            kind = first.refLetters;
        text += QStringList{kind,      first.name + first.explanation, first.supplyDocument,
                            QString(), QString::number(total),         QString(),
                            QString()}
                    .join(QLatin1Char('\t')) +
                kLineEnd;
        ++position;
    }
    return encode(text);
}

bool writePurchasedListFile(RunLog& log, const QString& path, const QByteArray& content,
                            const QString& failingSuffix, files::CommitBatch* commits) {
    files::AtomicFile file(platform::outputFileName(path), failingSuffix, commits);
    if (!file.open()) {
        log.error(u("Не могу создать \"") + path + u("\" файл;"));
        return false;
    }
    file.write(content);
    log.line(u("Создаём \"") + path + u("\" файл"));
    const bool written = file.commit();
    if (!written)
        log.error(u("Не могу записать \"") + path + u("\" файл;"));
    log.line(u("Закрываем \"") + path + u("\" файл"));
    return written;
}

}  // namespace bom2eskd
