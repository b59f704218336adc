/*
 * Sorts a random-access range in place. With libstdc++ the outer sort hands the range to
 * std::sort; elsewhere the detail copy runs in two phases. introsortLoop partitions until the
 * pieces hold at most kThreshold elements, heap-sorting a piece whose depth budget runs out, and
 * insertion sort then finishes the nearly ordered whole. Pivot choice, scan directions and swap
 * order decide where equal keys land, so changing one can change the result even when the order
 * stays valid.
 */
#pragma once

#include <algorithm>
#include <iterator>
#include <utility>

namespace bom2eskd {

/// The unstable sort of elements. Where equal keys end is part of the documents, so every
/// platform must sort exactly as GNU libstdc++'s std::sort does (introsort: median-of-three
/// quicksort, heap sort past a depth of 2·log2(n), a final insertion sort over runs of 16).
/// With libstdc++ this is std::sort itself; elsewhere (MSVC) it is this copy of that algorithm.
namespace element_sort {

/// The libstdc++ algorithm, spelled out; used directly where std::sort is another algorithm.
namespace detail {

constexpr long kThreshold = 16;

template <typename It, typename Compare>
void pushHeap(It first, long hole, long top, typename std::iterator_traits<It>::value_type value,
              Compare& comp) {
    long parent = (hole - 1) / 2;
    while (hole > top && comp(*(first + parent), value)) {
        *(first + hole) = std::move(*(first + parent));
        hole = parent;
        parent = (hole - 1) / 2;
    }
    *(first + hole) = std::move(value);
}

// The hole sinks to the bottom by taking the larger child each time, without looking at value;
// pushHeap then lifts value from there, no higher than top. Ending the descent early could leave
// equal keys elsewhere.
template <typename It, typename Compare>
void adjustHeap(It first, long hole, long length,
                typename std::iterator_traits<It>::value_type value, Compare& comp) {
    const long top = hole;
    long child = hole;
    while (child < (length - 1) / 2) {
        child = 2 * (child + 1);
        if (comp(*(first + child), *(first + (child - 1))))
            --child;
        *(first + hole) = std::move(*(first + child));
        hole = child;
    }
    // With an even length the last parent has a left child only: for length 10 that is index 4,
    // whose child 9 moves up and leaves the hole at 9.
    if ((length & 1) == 0 && child == (length - 2) / 2) {
        child = 2 * (child + 1);
        *(first + hole) = std::move(*(first + (child - 1)));
        hole = child - 1;
    }
    pushHeap(first, hole, top, std::move(value), comp);
}

template <typename It, typename Compare>
void heapSort(It first, It last, Compare& comp) {
    const long length = last - first;
    if (length >= 2) {
        for (long parent = (length - 2) / 2;; --parent) {
            typename std::iterator_traits<It>::value_type value = std::move(*(first + parent));
            adjustHeap(first, parent, length, std::move(value), comp);
            if (parent == 0)
                break;
        }
    }
    // The largest element goes to the end, and the value it displaces sinks from the root of a
    // heap one shorter.
    while (last - first > 1) {
        --last;
        typename std::iterator_traits<It>::value_type value = std::move(*last);
        *last = std::move(*first);
        adjustHeap(first, 0L, static_cast<long>(last - first), std::move(value), comp);
    }
}

template <typename It, typename Compare>
void moveMedianToFirst(It result, It a, It b, It c, Compare& comp) {
    if (comp(*a, *b)) {
        if (comp(*b, *c))
            std::iter_swap(result, b);
        else if (comp(*a, *c))
            std::iter_swap(result, c);
        else
            std::iter_swap(result, a);
    } else if (comp(*a, *c)) {
        // Here b <= a < c, so a is the median: keys 5, 3, 8 pick 5.
        std::iter_swap(result, a);
    } else if (comp(*b, *c)) {
        std::iter_swap(result, c);
    } else {
        std::iter_swap(result, b);
    }
}

// Neither scan checks bounds: the pivot is the median of three elements, so the range holds one
// that stops each scan. The pivot sits just before first, where swaps cannot move it. Keys equal
// to the pivot stop both scans and are swapped.
template <typename It, typename Compare>
It unguardedPartition(It first, It last, It pivot, Compare& comp) {
    while (true) {
        while (comp(*first, *pivot))
            ++first;
        --last;
        while (comp(*pivot, *last))
            --last;
        if (!(first < last))
            return first;
        std::iter_swap(first, last);
        ++first;
    }
}

template <typename It, typename Compare>
void introsortLoop(It first, It last, long depthLimit, Compare& comp) {
    while (last - first > kThreshold) {
        if (depthLimit == 0) {
            heapSort(first, last, comp);
            return;
        }
        --depthLimit;
        It mid = first + (last - first) / 2;
        // The candidates start at first + 1 because first receives the pivot; for 17 elements they
        // are offsets 1, 8 and 16.
        moveMedianToFirst(first, first + 1, mid, last - 1, comp);
        It cut = unguardedPartition(first + 1, last, first, comp);
        introsortLoop(cut, last, depthLimit, comp);
        last = cut;
    }
}

// Without a lower bound check, some element before last must be no greater than the value, or the
// scan runs off the front.
template <typename It, typename Compare>
void unguardedLinearInsert(It last, Compare& comp) {
    typename std::iterator_traits<It>::value_type value = std::move(*last);
    It next = last;
    --next;
    while (comp(value, *next)) {
        *last = std::move(*next);
        last = next;
        --next;
    }
    *last = std::move(value);
}

template <typename It, typename Compare>
void insertionSort(It first, It last, Compare& comp) {
    if (first == last)
        return;
    for (It i = first + 1; i != last; ++i) {
        if (comp(*i, *first)) {
            typename std::iterator_traits<It>::value_type value = std::move(*i);
            std::move_backward(first, i, i + 1);
            *first = std::move(value);
        } else {
            unguardedLinearInsert(i, comp);
        }
    }
}

template <typename It, typename Compare>
void sort(It first, It last, Compare comp) {
    if (first == last)
        return;
    // Ends as the whole part of log2(n): 1000 elements give 9, a budget of 18 partitions.
    long depth = 0;
    for (long n = last - first; n > 1; n >>= 1)
        ++depth;
    introsortLoop(first, last, 2 * depth, comp);
    if (last - first > kThreshold) {
        insertionSort(first, first + kThreshold, comp);
        // A smallest element already sits among the first 16, since the leftmost piece is that
        // short or heap-sorted, so it stops every insert.
        for (It i = first + kThreshold; i != last; ++i)
            unguardedLinearInsert(i, comp);
    } else {
        insertionSort(first, last, comp);
    }
}

}  // namespace detail

/// Sorts [first, last) by `comp` exactly as libstdc++'s std::sort does.
template <typename It, typename Compare>
void sort(It first, It last, Compare comp) {
#if defined(__GLIBCXX__)
    std::sort(first, last, comp);
#else
    detail::sort(first, last, comp);
#endif
}

}  // namespace element_sort

}  // namespace bom2eskd
