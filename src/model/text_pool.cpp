#include "model/text_pool.h"

#include <QHash>

#include <cstring>
#include <utility>

namespace bom2eskd {

namespace {

size_t hashOf(const QChar* first, int size) {
    return qHash(QStringView(first, size));
}

}  // namespace

QString TextPool::text(const QChar* first, const QChar* last) {
    const int size = static_cast<int>(last - first);
    if (size == 0)
        return QString(first, 0);
    if (2 * (used_ + 1) > slots_.size())
        grow();
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hashOf(first, size) & mask;; slot = (slot + 1) & mask) {
        QString& held = slots_[slot];
        if (held.isNull()) {
            held = QString(first, size);
            ++used_;
            return held;
        }
        if (held.size() == size &&
            std::memcmp(held.constData(), first, static_cast<size_t>(size) * sizeof(QChar)) == 0)
            return held;
    }
}

void TextPool::grow() {
    std::vector<QString> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (QString& held : old) {
        if (held.isNull())
            continue;
        size_t slot = hashOf(held.constData(), held.size()) & mask;
        while (!slots_[slot].isNull())
            slot = (slot + 1) & mask;
        slots_[slot] = std::move(held);
    }
}

int TextNumbers::numberOf(const QString& text) {
    const auto known = byAddress_.find(text.constData());
    if (known != byAddress_.end() && known->second.text.size() == text.size())
        return known->second.number;
    auto found = byText_.constFind(text);
    if (found == byText_.constEnd()) {
        found = byText_.insert(text, static_cast<int>(texts_.size()));
        texts_.push_back(text);
    }
    byAddress_[text.constData()] = {text, found.value()};
    return found.value();
}

}  // namespace bom2eskd
