/*
 * Tests the pull-style Iterator. A slice iterator copies a vector's items out one at a time. A
 * filter iterator wraps another iterator and hands each item, with a caller's context, to a
 * predicate. drain calls next() until it returns nothing, so each check sees the whole sequence.
 * After reset() the same sequence must come out again.
 */
#include "entity-world/iterator.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

template <class Item> std::vector<Item> drain(Iterator<Item>& iterator) {
    std::vector<Item> items;
    while (std::optional<Item> item = iterator.next()) {
        items.push_back(*item);
    }
    return items;
}

struct Threshold {
    int minimum;
};

// This is the predicate shape filterIterator takes: the context by reference first, then the item.
// Here the context only carries the bound.
bool atLeast(Threshold& threshold, const int& item) {
    return item >= threshold.minimum;
}

TEST(Iterator, SliceIteratorCopiesItemsInOrderAndStartsOverOnReset) {
    const std::vector<int> items{3, 1, 4};
    Iterator<int> iterator = sliceIterator<int>(items);
    EXPECT_EQ(drain(iterator), items);
    // Once the sequence is drained, next keeps returning nothing until reset is called.
    EXPECT_EQ(iterator.next(), std::nullopt);
    iterator.reset();
    EXPECT_EQ(drain(iterator), items);
}

TEST(Iterator, SliceIteratorOverNoItemsEndsAtOnce) {
    Iterator<int> iterator = sliceIterator<int>({});
    EXPECT_EQ(iterator.next(), std::nullopt);
    iterator.reset();
    EXPECT_EQ(iterator.next(), std::nullopt);
}

TEST(Iterator, FilterIteratorYieldsTheItemsThePredicateAccepts) {
    const std::vector<int> items{5, 1, 7, 2, 9};
    const std::vector<std::pair<int, std::vector<int>>> cases{
        {0, {5, 1, 7, 2, 9}},
        {5, {5, 7, 9}},
        {100, {}}, // the predicate never holds: nothing once the inner sequence is over
    };
    for (const auto& [minimum, expected] : cases) {
        Threshold threshold{minimum};
        Iterator<int> iterator = filterIterator(sliceIterator<int>(items), threshold, atLeast);
        EXPECT_EQ(drain(iterator), expected) << minimum;
        iterator.reset(); // forwarded to the inner iterator
        EXPECT_EQ(drain(iterator), expected) << minimum;
    }
}

} // namespace
} // namespace zvz
