// The sorted list of the object stream: count, limit, delta, the items as
// objects, and the duplicates byte. The list owns its items; every item is
// present and of the list's item kind.
//
// The writer keeps items in ascending key order (Insert); the reader keeps
// the stored order and never re-sorts.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "script/object_stream.h"
#include "script/script_record.h"

// Most items a list can hold.
constexpr int16_t kMaxListItems = 16380;

template <class Item, class Key>
class SortedList : public ScriptRecord {
  public:
    SortedList(int16_t limit, int16_t delta, bool duplicates)
        : limit_(Clamp(limit, 0)), delta_(delta), duplicates_(duplicates ? 1 : 0) {}
    SortedList(SortedList&&) noexcept = default;
    SortedList& operator=(SortedList&&) noexcept = default;

    int Count() const { return static_cast<int>(items_.size()); }
    // Capacity as the list keeps and writes it (at least Count()).
    int16_t Limit() const { return limit_; }
    int16_t Delta() const { return delta_; }
    bool Duplicates() const { return duplicates_ != 0; }
    void SetDuplicates(bool allowed) { duplicates_ = allowed ? 1 : 0; }
    // False when a further Insert would be a fatal overflow.
    bool CanGrow() const { return Count() < limit_ || (delta_ > 0 && limit_ < kMaxListItems); }

    // The item at `index`; an index outside 0 .. Count() - 1 ends the
    // program.
    Item& At(int index) { return *items_[Checked(index)]; }
    const Item& At(int index) const { return *items_[Checked(index)]; }

    // Visits every item in index order.
    template <class F>
    void ForEach(F&& visit) const {
        for (const auto& item : items_) {
            visit(*item);
        }
    }
    template <class F>
    void ForEach(F&& visit) {
        for (auto& item : items_) {
            visit(*item);
        }
    }

    // Disposes every item; limit and delta stay.
    void FreeAll() { items_.clear(); }

    // Binary search for `key`. Answers whether an item with an equal key is
    // there; `*index` is where an item with `key` goes: before every equal
    // item when duplicates are allowed, at the equal item when not.
    bool Search(const Key& key, int* index) const {
        int low = 0;
        int high = Count() - 1;
        bool found = false;
        while (low <= high) {
            int mid = (low + high) / 2;
            int c = Compare(KeyOf(*items_[static_cast<size_t>(mid)]), key);
            if (c < 0) {
                low = mid + 1;
            } else {
                high = mid - 1;
                if (c == 0) {
                    found = true;
                    if (!Duplicates()) {
                        low = mid;
                    }
                }
            }
        }
        *index = low;
        return found;
    }

    // Inserts `item` in key order. When duplicates are not allowed and an
    // equal key is present, the item is dropped (disposed) and false is
    // answered. A full list grows by delta; one that cannot grow (delta 0 or
    // kMaxListItems reached) ends the program; check CanGrow() first.
    bool Insert(std::unique_ptr<Item> item) {
        if (item == nullptr) {
            ScriptFatal("a list item cannot be none");
        }
        int index = 0;
        if (Search(KeyOf(*item), &index) && !Duplicates()) {
            return false;
        }
        if (Count() == limit_) {
            if (!CanGrow()) {
                ScriptFatal("list cannot grow");
            }
            int grown = limit_ + delta_;
            limit_ = static_cast<int16_t>(grown > kMaxListItems ? kMaxListItems : grown);
        }
        items_.insert(items_.begin() + index, std::move(item));
        return true;
    }

    // The body: count, limit, delta, every item as an object, duplicates.
    void Write(ObjectStream& stream) const override {
        stream.WriteInt16(static_cast<int16_t>(Count()));
        stream.WriteInt16(limit_ < Count() ? static_cast<int16_t>(Count()) : limit_);
        stream.WriteInt16(delta_);
        for (const auto& item : items_) {
            stream.WriteObject(item.get());
        }
        stream.WriteByte(duplicates_);
    }

  protected:
    // Reads the body. A count below 0 or above kMaxListItems, or an item that
    // is not of `itemKind`, is a damaged stream (kStreamUnknownType with
    // `listKind`'s or the item's type id).
    void ReadBody(ObjectStream& stream, RecordKind listKind, RecordKind itemKind) {
        int16_t count = stream.ReadInt16();
        int16_t limit = stream.ReadInt16();
        delta_ = stream.ReadInt16();
        if (count < 0 || count > kMaxListItems) {
            stream.SetError(kStreamUnknownType, static_cast<int16_t>(listKind));
            count = 0;
        }
        limit_ = Clamp(limit, count);
        items_.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count && stream.StreamState() == kStreamOk; ++i) {
            std::unique_ptr<Item> item = stream.ReadObjectOf<Item>(itemKind);
            if (item != nullptr) {
                items_.push_back(std::move(item));
            }
        }
        duplicates_ = stream.ReadByte();
    }

    virtual Key KeyOf(const Item& item) const = 0;
    virtual int Compare(const Key& a, const Key& b) const = 0;

  private:
    static int16_t Clamp(int16_t limit, int16_t count) {
        if (limit > kMaxListItems) {
            limit = kMaxListItems;
        }
        return limit < count ? count : limit;
    }
    size_t Checked(int index) const {
        if (index < 0 || index >= Count()) {
            ScriptFatal("list index out of range");
        }
        return static_cast<size_t>(index);
    }

    std::vector<std::unique_ptr<Item>> items_;
    int16_t limit_;
    int16_t delta_;
    uint8_t duplicates_;
};
