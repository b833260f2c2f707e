// A type-erased iterator: a producer hands a sequence (contacts, dialogue
// options, menu entries) to a consumer one copied item at a time, without
// building a second list. The iterator owns its state and releases it when it
// goes; a filter owns the iterator it wraps, so releasing the outer one
// releases both and a consumer cannot leak the inner state.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <utility>

namespace zvz {

template <class Item> class Iterator {
  public:
    class Source {
      public:
        virtual ~Source() = default;
        virtual std::optional<Item> next() = 0;
        // Starts the sequence again from its first item.
        virtual void reset() = 0;
    };

    explicit Iterator(std::unique_ptr<Source> state) : source(std::move(state)) {}

    // The next item, or nothing once the sequence is over (and from then on).
    std::optional<Item> next() { return source->next(); }
    void reset() { source->reset(); }

  private:
    std::unique_ptr<Source> source;
};

// Walks items that belong to someone else; they must outlive the iterator.
template <class Item> class SliceIterator final : public Iterator<Item>::Source {
  public:
    explicit SliceIterator(std::span<const Item> sliceItems) : items(sliceItems) {}

    std::optional<Item> next() override {
        if (position < items.size()) {
            return items[position++];
        }
        return std::nullopt;
    }
    void reset() override { position = 0; }

  private:
    std::span<const Item> items;
    size_t position = 0;
};

// Yields the items of `inner` for which the predicate holds, given its context
// (for contacts: the registry).
template <class Item, class Context> class FilterIterator final : public Iterator<Item>::Source {
  public:
    using Predicate = bool (*)(Context&, const Item&);

    FilterIterator(Iterator<Item> innerIterator, Context& predicateContext, Predicate filterPredicate)
        : inner(std::move(innerIterator)), context(predicateContext), predicate(filterPredicate) {}

    std::optional<Item> next() override {
        while (std::optional<Item> item = inner.next()) {
            if (predicate(context, *item)) {
                return item;
            }
        }
        return std::nullopt;
    }
    void reset() override { inner.reset(); }

  private:
    Iterator<Item> inner;
    Context& context;
    Predicate predicate;
};

template <class Item> Iterator<Item> sliceIterator(std::span<const Item> items) {
    return Iterator<Item>(std::make_unique<SliceIterator<Item>>(items));
}

template <class Item, class Context>
Iterator<Item> filterIterator(Iterator<Item> inner, Context& context,
                              typename FilterIterator<Item, Context>::Predicate predicate) {
    return Iterator<Item>(
        std::make_unique<FilterIterator<Item, Context>>(std::move(inner), context, predicate));
}

} // namespace zvz
