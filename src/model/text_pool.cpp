/*
 * Shares equal texts through a hash table and numbers distinct ones. A pool lookup probes from the
 * slot its hash picks until it meets an equal text or a free slot, which takes the new one;
 * numberOf tries the character address first, then the text itself.
 */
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
    // Half the slots stay free, so every probe ends. The first call makes 64 slots; with 32 texts
    // held, the next call doubles them.
    if (2 * (used_ + 1) > slots_.size())
        grow();
    const size_t mask = slots_.size() - 1;
    const size_t hash = hashOf(first, size);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.text.isNull()) {
            slot.text = QString(first, size);
            slot.hash = hash;
            ++used_;
            return slot.text;
        }
        if (slot.hash == hash && slot.text.size() == size &&
            std::memcmp(slot.text.constData(), first, static_cast<size_t>(size) * sizeof(QChar)) ==
                0)
            return slot.text;
    }
}

void TextPool::grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
        if (slot.text.isNull())
            continue;
        size_t at = slot.hash & mask;
        // The held texts are distinct, so reinserting needs a free slot but no comparison.
        while (!slots_[at].text.isNull())
            at = (at + 1) & mask;
        slots_[at] = std::move(slot);
    }
}

int TextNumbers::numberOf(const QString& text) {
    const auto known = byAddress_.find(text.constData());
    // The length must match too: an equal address alone does not prove equal texts.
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
