#pragma once
// BetterList<T>: the growable list of the framework's per-frame code.
//
// Every list of one element type draws its element arrays from one shared
// pool. When a list grows, shrinks or is released, its old array is filed in
// the pool under its length, and the next list of that element type that
// needs an array of at least that length takes it. Lengths follow a fixed
// policy (32, then doubling), so a few lengths recur and steady per-frame use
// allocates nothing. Arrays of lengths that are not powers of two are
// discarded after `collectCondition` frames without use; the clean-up looks
// at one pool entry per frame, and only in frames in which some list of that
// element type consults the pool.
//
// The pool is per element type and per process: it lives behind
// ProcessShared, so the player and every game module share it.
//
// Main thread only: lists and pools are not locked.
//
// Semantics worth knowing:
//  - "empty" slots hold T{}: RemoveAt and Pop clear the slot they vacate;
//    Clear() keeps the array and its contents, it only resets Count().
//  - operator[] checks the index only against the array (the capacity), not
//    against Count(), and throws brio::Error outside it.
//  - ToArray() trims the array to exactly Count() elements and returns a view
//    of the list's own array (no copy); the view is valid until the list's
//    array changes. It is empty when the list is.
//  - Filed arrays are not cleared when a list grows, shrinks or is released;
//    their elements stay until another list overwrites them. Destroying a
//    list clears its array before filing it, so elements die with their list.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include <brio/core/process_shared.h>
#include <brio/engine/error.h>
#include <brio/engine/time.h>

namespace brio {

template <class T>
class BetterList {
 public:
  // Positive when `left` must come after `right`; Sort accepts any callable
  // of this shape.
  using CompareFunc = std::function<int32_t(const T& left, const T& right)>;

  // Frames without use after which a pool entry of an unusual length drops
  // its arrays.
  static constexpr int32_t collectCondition = 12000;

  BetterList() = default;
  ~BetterList();
  BetterList(const BetterList&) = delete;
  BetterList& operator=(const BetterList&) = delete;
  BetterList(BetterList&& other) noexcept { swap(other); }
  BetterList& operator=(BetterList&& other) noexcept;

  // Exchanges the arrays and counts of two lists; allocates nothing.
  void swap(BetterList& other) noexcept {
    std::swap(buffer_, other.buffer_);
    std::swap(size_, other.size_);
  }
  friend void swap(BetterList& a, BetterList& b) noexcept { a.swap(b); }

  int32_t Count() const { return size_; }
  // The whole array (its length is the capacity); empty when there is none.
  std::span<T> buffer() { return {buffer_.items.get(), static_cast<size_t>(buffer_.length)}; }
  std::span<const T> buffer() const { return {buffer_.items.get(), static_cast<size_t>(buffer_.length)}; }

  T& operator[](int32_t i);
  const T& operator[](int32_t i) const;

  // Enumeration re-reads Count() before every step and has no modification
  // check: elements appended during a walk are visited, removed ones skipped.
  template <bool Const>
  class Enumerator;
  struct End {};
  Enumerator<false> begin() { return {this, 0}; }
  Enumerator<true> begin() const { return {this, 0}; }
  End end() const { return {}; }

  // Grows the array when there is none or it is shorter than `capacity`.
  void Reserve(int32_t capacity);
  // Count() becomes 0; the array and its contents stay.
  void Clear() { size_ = 0; }
  // Count() becomes 0 and the array goes back to the pool.
  void Release();

  void Add(T item);
  void AddRange(std::span<const T> collection, int32_t rangeCount) { InsertRange(size_, collection, rangeCount); }
  // Inserts at `index` when 0 <= index < Count(), appends otherwise.
  void Insert(int32_t index, T item);
  void InsertRange(int32_t index, std::span<const T> collection, int32_t rangeCount) {
    InsertRange(index, 0, collection, rangeCount);
  }
  // Inserts min(rangeCount, elements of `collection` from collectionStartIndex)
  // elements at `index`. A collection without data does nothing; an index
  // outside 0..Count() or a start outside 0..collection.size() throws brio::Error.
  void InsertRange(int32_t index, int32_t collectionStartIndex, std::span<const T> collection, int32_t rangeCount);

  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  int32_t IndexOf(const T& item) const;
  // Removes the first equal element, keeping the order of the others.
  bool Remove(const T& item);
  // Removes the element at `index`, keeping the order; out-of-range does nothing.
  void RemoveAt(int32_t index);
  // Removes and returns the last element; T{} when the list is empty.
  T Pop();

  std::span<T> ToArray();
  // Stable in-place sort by adjacent exchanges: equal elements keep their order.
  template <class Compare>
  void Sort(Compare&& comparer);
  // Fits the array to Count(): to the pool when empty, else an exact-length array.
  void Trim();

 private:
  struct Array {
    std::unique_ptr<T[]> items;
    int32_t length = 0;
  };

  struct BufferPoolNode {
    int32_t bufferLength = 0;
    int32_t lastUsedFrame = 0;
    std::list<Array> bufferPool;  // free arrays of exactly bufferLength, oldest first
  };

  // A minimal growable array: 4 slots first, then doubling.
  template <class E>
  class BufferPoolNodeList {
   public:
    void Add(E item) { Insert(size_, std::move(item)); }
    void Insert(int32_t index, E item) {
      if (size_ == static_cast<int32_t>(buffer_.size())) Grow();
      if (index < 0 || index >= size_) index = size_;
      std::move_backward(buffer_.begin() + index, buffer_.begin() + size_, buffer_.begin() + size_ + 1);
      buffer_[index] = std::move(item);
      ++size_;
    }
    int32_t Count() const { return size_; }
    E& operator[](int32_t i) { return buffer_[i]; }

   private:
    void Grow() { buffer_.resize(buffer_.empty() ? 4 : buffer_.size() * 2); }
    std::vector<E> buffer_;
    int32_t size_ = 0;
  };

  // The pool shared by every BetterList<T> of the process.
  struct Pool {
    BufferPoolNodeList<std::unique_ptr<BufferPoolNode>> _bufferMap;  // ascending bufferLength
    std::list<Array> _invalidNode;                                   // spare linked-list nodes
    BufferPoolNode cachedSerchNode;                                  // reusable binary-search key
    int32_t collectIndex = 0;
    int32_t lastCleanFrame = -1;
  };

  static Pool& pool() {
    static Pool& shared = ProcessShared<Pool>();
    return shared;
  }
  static int32_t PoolNodeCompare(const BufferPoolNode& x, const BufferPoolNode& y) {
    return x.bufferLength - y.bufferLength;
  }
  static bool IsPowerOfTwo(int32_t n) { return (n & (n - 1)) == 0; }

  [[gnu::noinline]] void ResizeBuffer(bool bExpand, int32_t min = 1);
  static void RecycleBuffer(Array dirtyBuffer);
  static BufferPoolNode& GetCachedBufferPoolNode(int32_t minLength, int32_t desiredLength, bool bStrictLength);
  static void AppendBufferNode(std::list<Array>& bufferPool, Array recyclingBuffer);
  static std::unique_ptr<BufferPoolNode> CreateNewNode(int32_t bufferLen);
  static void CleanOldBuffer();
  // Index of the entry of `length` in _bufferMap, or ~(insertion point).
  static int32_t BinarySearch(int32_t length);

  Array buffer_;
  int32_t size_ = 0;
};

template <class T>
template <bool Const>
class BetterList<T>::Enumerator {
 public:
  using List = std::conditional_t<Const, const BetterList, BetterList>;
  using value_type = T;
  using difference_type = std::ptrdiff_t;

  Enumerator(List* list, int32_t index) : list_(list), index_(index) {}
  std::conditional_t<Const, const T&, T&> operator*() const { return list_->buffer_.items[index_]; }
  Enumerator& operator++() {
    ++index_;
    return *this;
  }
  bool operator==(End) const { return index_ >= list_->size_; }

 private:
  List* list_;
  int32_t index_;
};

// ---- implementation -------------------------------------------------------

template <class T>
BetterList<T>::~BetterList() {
  if constexpr (!std::is_trivially_destructible_v<T>) {
    std::fill_n(buffer_.items.get(), buffer_.length, T{});
  }
  Release();
}

template <class T>
BetterList<T>& BetterList<T>::operator=(BetterList&& other) noexcept {
  if (this != &other) {
    BetterList gone(std::move(*this));
    swap(other);
  }
  return *this;
}

template <class T>
T& BetterList<T>::operator[](int32_t i) {
  if (i < 0 || i >= buffer_.length) throw Error("BetterList index out of range");
  return buffer_.items[i];
}

template <class T>
const T& BetterList<T>::operator[](int32_t i) const {
  if (i < 0 || i >= buffer_.length) throw Error("BetterList index out of range");
  return buffer_.items[i];
}

template <class T>
void BetterList<T>::Reserve(int32_t capacity) {
  if (!buffer_.items || buffer_.length < capacity) ResizeBuffer(true, capacity);
}

template <class T>
void BetterList<T>::Release() {
  size_ = 0;
  RecycleBuffer(std::exchange(buffer_, Array{}));
}

template <class T>
void BetterList<T>::Add(T item) {
  const int32_t size = size_;
  if (size >= buffer_.length) [[unlikely]] ResizeBuffer(true, 1);  // also when there is no array (length 0)
  buffer_.items[size] = std::move(item);
  size_ = size + 1;
}

template <class T>
void BetterList<T>::Insert(int32_t index, T item) {
  if (!buffer_.items || size_ == buffer_.length) ResizeBuffer(true, 1);
  if (index < 0 || index >= size_) {
    Add(std::move(item));
    return;
  }
  T* items = buffer_.items.get();
  std::move_backward(items + index, items + size_, items + size_ + 1);
  items[index] = std::move(item);
  ++size_;
}

template <class T>
void BetterList<T>::InsertRange(int32_t index, int32_t collectionStartIndex, std::span<const T> collection,
                                int32_t rangeCount) {
  if (collection.data() == nullptr) return;
  if (index < 0 || index > size_) throw Error("BetterList.InsertRange: index out of range");
  const auto length = static_cast<int64_t>(collection.size());
  if (collectionStartIndex < 0 || collectionStartIndex > length) {
    throw Error("BetterList.InsertRange: collectionStartIndex out of range");
  }
  const auto count = static_cast<int32_t>(std::min<int64_t>(rangeCount, length - collectionStartIndex));
  if (count < 1) return;
  if (!buffer_.items || buffer_.length < size_ + count) ResizeBuffer(true, size_ + count);
  T* items = buffer_.items.get();
  std::move_backward(items + index, items + size_, items + size_ + count);
  std::copy_n(collection.begin() + collectionStartIndex, count, items + index);
  size_ += count;
}

template <class T>
int32_t BetterList<T>::IndexOf(const T& item) const {
  for (int32_t i = 0; i < size_; ++i) {
    if (buffer_.items[i] == item) return i;
  }
  return -1;
}

template <class T>
bool BetterList<T>::Remove(const T& item) {
  const int32_t index = IndexOf(item);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

template <class T>
void BetterList<T>::RemoveAt(int32_t index) {
  if (index < 0 || !buffer_.items || index >= size_) return;
  --size_;
  T* items = buffer_.items.get();
  std::move(items + index + 1, items + size_ + 1, items + index);
  items[size_] = T{};
}

template <class T>
T BetterList<T>::Pop() {
  const int32_t last = size_ - 1;
  if (last < 0) return T{};  // empty, or no array at all
  T& slot = buffer_.items[last];
  T item = std::move(slot);
  slot = T{};
  size_ = last;
  return item;
}

template <class T>
std::span<T> BetterList<T>::ToArray() {
  Trim();
  return {buffer_.items.get(), static_cast<size_t>(size_)};
}

// Each pass exchanges adjacent pairs with comparer(left, right) > 0, so equal
// elements keep their order. A pass that changed nothing ends the sort. The
// next pass restarts two places before the previous pass's first exchange,
// where order can first have been broken (or at the same start when the very
// first pair was exchanged).
template <class T>
template <class Compare>
void BetterList<T>::Sort(Compare&& comparer) {
  T* items = buffer_.items.get();
  int32_t start = 0;
  for (;;) {
    int32_t firstExchange = -1;
    for (int32_t j = start; j + 1 < size_; ++j) {
      if (comparer(std::as_const(items[j]), std::as_const(items[j + 1])) > 0) {
        std::swap(items[j], items[j + 1]);
        if (firstExchange < 0) firstExchange = j;
      }
    }
    if (firstExchange < 0) return;
    if (firstExchange != start) start = std::max(0, firstExchange - 2);
  }
}

template <class T>
void BetterList<T>::Trim() {
  if (size_ <= 0) {
    RecycleBuffer(std::exchange(buffer_, Array{}));
  } else if (buffer_.length > size_) {
    ResizeBuffer(false, size_);
  }
}

// Growing accepts any pooled array of at least `least` elements and makes one
// of `preferred` elements when none is free; shrinking wants exactly `min`.
template <class T>
void BetterList<T>::ResizeBuffer(bool bExpand, int32_t min) {
  constexpr int32_t kFirstLength = 32;
  int32_t least = min;
  int32_t preferred = min;
  if (bExpand) {
    if (!buffer_.items) {
      least = std::max(min, kFirstLength);
      preferred = kFirstLength;
    } else {
      const int32_t length = buffer_.length;
      least = std::max({length + 1, kFirstLength, min});
      preferred = 2 * length <= kFirstLength ? kFirstLength : 2 * length;
    }
    if (preferred < min) preferred = 2 * std::max(min, kFirstLength) / kFirstLength * kFirstLength;
  }

  BufferPoolNode& node = GetCachedBufferPoolNode(least, preferred, !bExpand);
  Array fresh;
  if (!node.bufferPool.empty()) {
    fresh = std::move(node.bufferPool.front());
    Pool& shared = pool();
    shared._invalidNode.splice(shared._invalidNode.end(), node.bufferPool, node.bufferPool.begin());
  } else {
    fresh.items = std::make_unique<T[]>(static_cast<size_t>(preferred));
    fresh.length = preferred;
  }
  if (buffer_.items) std::move(buffer_.items.get(), buffer_.items.get() + size_, fresh.items.get());
  RecycleBuffer(std::exchange(buffer_, std::move(fresh)));
}

template <class T>
void BetterList<T>::RecycleBuffer(Array dirtyBuffer) {
  if (!dirtyBuffer.items) return;
  BufferPoolNode& node = GetCachedBufferPoolNode(dirtyBuffer.length, dirtyBuffer.length, true);
  AppendBufferNode(node.bufferPool, std::move(dirtyBuffer));
}

template <class T>
typename BetterList<T>::BufferPoolNode& BetterList<T>::GetCachedBufferPoolNode(int32_t minLength,
                                                                                int32_t desiredLength,
                                                                                bool bStrictLength) {
  CleanOldBuffer();
  Pool& shared = pool();
  auto& map = shared._bufferMap;
  const int32_t frame = engine::Time::frameCount();
  if (map.Count() > 0) {
    const int32_t found = BinarySearch(minLength);
    if (!bStrictLength) {
      for (int32_t i = found >= 0 ? found : ~found; i < map.Count(); ++i) {
        if (!map[i]->bufferPool.empty()) {
          map[i]->lastUsedFrame = frame;
          return *map[i];
        }
      }
    } else if (found >= 0) {
      map[found]->lastUsedFrame = frame;
      return *map[found];
    }
  }
  const int32_t found = BinarySearch(desiredLength);
  if (found >= 0) {
    map[found]->lastUsedFrame = frame;
    return *map[found];
  }
  map.Insert(~found, CreateNewNode(desiredLength));
  return *map[~found];
}

template <class T>
int32_t BetterList<T>::BinarySearch(int32_t length) {
  Pool& shared = pool();
  shared.cachedSerchNode.bufferLength = length;
  int32_t low = 0;
  int32_t high = shared._bufferMap.Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t order = PoolNodeCompare(*shared._bufferMap[middle], shared.cachedSerchNode);
    if (order == 0) return middle;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return ~low;
}

// Reuses the most recently spared linked-list node, so filing allocates nothing.
template <class T>
void BetterList<T>::AppendBufferNode(std::list<Array>& bufferPool, Array recyclingBuffer) {
  auto& spares = pool()._invalidNode;
  if (spares.empty()) {
    bufferPool.push_back(std::move(recyclingBuffer));
    return;
  }
  auto spare = std::prev(spares.end());
  *spare = std::move(recyclingBuffer);
  bufferPool.splice(bufferPool.end(), spares, spare);
}

template <class T>
std::unique_ptr<typename BetterList<T>::BufferPoolNode> BetterList<T>::CreateNewNode(int32_t bufferLen) {
  auto node = std::make_unique<BufferPoolNode>();
  node->bufferLength = bufferLen;
  node->lastUsedFrame = engine::Time::frameCount();
  return node;
}

// One entry per frame. Power-of-two lengths, which the growth policy makes,
// stay pooled for the life of the process.
template <class T>
void BetterList<T>::CleanOldBuffer() {
  Pool& shared = pool();
  const int32_t frame = engine::Time::frameCount();
  if (shared._bufferMap.Count() == 0 || shared.lastCleanFrame == frame) return;
  shared.lastCleanFrame = frame;
  if (shared.collectIndex >= shared._bufferMap.Count()) shared.collectIndex = 0;
  BufferPoolNode& node = *shared._bufferMap[shared.collectIndex++];
  if (IsPowerOfTwo(node.bufferLength)) return;
  if (frame - node.lastUsedFrame < collectCondition) return;
  for (Array& array : node.bufferPool) array = Array{};
  shared._invalidNode.splice(shared._invalidNode.end(), node.bufferPool);
  node.lastUsedFrame = frame;
}

}  // namespace brio
