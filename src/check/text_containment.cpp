#include "check/text_containment.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace bom2eskd {

namespace {

/// The edges of the keyword tree: (node, code unit) to child node, in one flat table with open
/// addressing (a probe or two per step of a search, without the nodes of a node-based map).
class EdgeTable {
  public:
    /// The child, or -1.
    int find(quint64 key) const {
        if (slots_.empty())
            return -1;
        for (size_t at = slotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at].child < 0)
                return -1;
            if (slots_[at].key == key)
                return slots_[at].child;
        }
    }
    /// Adds an edge that is not in the table yet.
    void add(quint64 key, int child) {
        if (2 * (used_ + 1) > slots_.size())
            grow();
        size_t at = slotOf(key);
        while (slots_[at].child >= 0)
            at = (at + 1) & (slots_.size() - 1);
        slots_[at] = {key, child};
        ++used_;
    }
    /// Calls visit(key, child) for every edge.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (const Slot& slot : slots_) {
            if (slot.child >= 0)
                visit(slot.key, slot.child);
        }
    }

  private:
    struct Slot {
        quint64 key = 0;
        int child = -1;  // -1: a free slot
    };
    size_t slotOf(quint64 key) const {
        // Fibonacci hashing: the high bits of the product spread neighbouring keys apart.
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
    }
    void grow() {
        std::vector<Slot> old(slots_.empty() ? 1024 : 2 * slots_.size());
        old.swap(slots_);
        used_ = 0;
        for (const Slot& slot : old) {
            if (slot.child >= 0)
                add(slot.key, slot.child);
        }
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
};

/// The keyword tree of all texts with failure and output links (Aho-Corasick), over UTF-16
/// code units.
class KeywordTree {
  public:
    explicit KeywordTree(const std::vector<QString>& texts) {
        addNode();
        // A text can only occur in a longer one: the longest texts need no path in the tree,
        // which keeps one huge text from costing memory in proportion to its length.
        int longest = 0;
        for (const QString& text : texts)
            longest = std::max(longest, static_cast<int>(text.size()));
        for (size_t t = 0; t < texts.size(); ++t) {
            if (texts[t].size() >= longest)
                continue;
            int node = 0;
            for (const QChar c : texts[t]) {
                int next = child(node, c.unicode());
                if (next < 0) {
                    next = addNode();
                    children_.add(edgeKey(node, c.unicode()), next);
                }
                node = next;
            }
            if (node != 0)
                text_[node] = static_cast<int>(t);
        }
        linkFailures();
    }

    /// Calls found(t) once for every text t that occurs in `text` (the text itself included).
    template <typename Found>
    void search(const QString& text, int stampValue, Found found) {
        int node = 0;
        for (const QChar c : text) {
            node = step(node, c.unicode());
            // Output links walked once per node and search: a stamped node's chain is done.
            for (int out = text_[node] >= 0 ? node : output_[node];
                 out > 0 && stamp_[out] != stampValue; out = output_[out]) {
                stamp_[out] = stampValue;
                found(text_[out]);
            }
        }
    }

  private:
    static quint64 edgeKey(int node, ushort unit) {
        return (static_cast<quint64>(node) << 16) | unit;
    }
    int addNode() {
        failure_.push_back(0);
        output_.push_back(-1);
        text_.push_back(-1);
        stamp_.push_back(-1);
        return static_cast<int>(text_.size()) - 1;
    }
    int child(int node, ushort unit) const { return children_.find(edgeKey(node, unit)); }
    int step(int node, ushort unit) const {
        for (;;) {
            const int next = child(node, unit);
            if (next >= 0)
                return next;
            if (node == 0)
                return 0;
            node = failure_[node];
        }
    }
    /// Breadth-first: every node's failure link is the longest proper suffix in the tree, its
    /// output link the nearest node on the failure chain that ends a text.
    void linkFailures() {
        std::vector<std::vector<std::pair<ushort, int>>> edges(text_.size());
        children_.forEach([&](quint64 key, int child) {
            edges[key >> 16].push_back({static_cast<ushort>(key & 0xFFFF), child});
        });
        std::deque<int> queue;
        for (const auto& edge : edges[0])
            queue.push_back(edge.second);
        while (!queue.empty()) {
            const int node = queue.front();
            queue.pop_front();
            for (const auto& edge : edges[node]) {
                const int next = edge.second;
                failure_[next] = node == 0 ? 0 : step(failure_[node], edge.first);
                const int fail = failure_[next];
                output_[next] = text_[fail] >= 0 ? fail : output_[fail];
                queue.push_back(next);
            }
        }
    }

    EdgeTable children_;
    std::vector<int> failure_;
    std::vector<int> output_;
    std::vector<int> text_;
    std::vector<int> stamp_;
};

}  // namespace

std::vector<std::vector<int>> containedTexts(const std::vector<QString>& texts) {
    std::vector<std::vector<int>> contained(texts.size());
    KeywordTree tree(texts);
    for (size_t t = 0; t < texts.size(); ++t) {
        const int self = static_cast<int>(t);
        tree.search(texts[t], self, [&](int other) {
            if (other != self)
                contained[t].push_back(other);
        });
    }
    return contained;
}

}  // namespace bom2eskd
