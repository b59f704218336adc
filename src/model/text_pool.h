#pragma once

#include <QHash>
#include <QString>

#include <unordered_map>
#include <vector>

namespace bom2eskd {

/// Equal texts as one shared copy: a report repeats its components line after line, and its
/// elements keep one copy of each text instead of one per line (less memory, and equal texts
/// compare at once). The pool is the reading's own and holds its texts until it ends.
class TextPool {
  public:
    /// The text of [first, last): the pool's copy when it holds an equal one, else a new copy
    /// that the pool keeps. An empty range gives an empty (not null) text.
    QString text(const QChar* first, const QChar* last);

  private:
    void grow();

    struct Slot {
        /// Null: a free slot.
        QString text;
        /// The text's hash, compared before the text is read.
        size_t hash = 0;
    };
    /// Open addressing with linear probing. The size is a power of two, at most half used.
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

/// Numbers the distinct texts it is given, in the order met: equal texts get equal numbers. A
/// text that shares its characters with one numbered before (as the texts that a TextPool
/// handed out do) is found by their address, without reading them.
class TextNumbers {
  public:
    /// The number of the text: the count of distinct texts met before its first occurrence.
    int numberOf(const QString& text);
    /// The distinct texts, by number.
    const std::vector<QString>& texts() const { return texts_; }

  private:
    struct Known {
        /// Holds the characters, so that their address cannot be reused by another text.
        QString text;
        int number;
    };
    std::unordered_map<const QChar*, Known> byAddress_;
    QHash<QString, int> byText_;
    std::vector<QString> texts_;
};

}  // namespace bom2eskd
