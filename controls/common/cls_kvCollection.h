// The ordered, 1-based member list used inside the control libraries. Members
// report changes of their properties by name; the collection passes each
// report on through its one MemberChanged handler, so an owner (a meter column,
// a list box) hears about every member without each member knowing its owner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class cls_kvCollection;
class kvCollectionItem;

// The link every member carries: its owning collection and its place there.
class cls_kvCollectionMember {
public:
  explicit cls_kvCollectionMember(kvCollectionItem &owner) : owner_(owner) {}
  cls_kvCollectionMember(const cls_kvCollectionMember &) = delete;
  cls_kvCollectionMember &operator=(const cls_kvCollectionMember &) = delete;

  cls_kvCollection *LinkToParentCollection() const { return parent_; }
  // 1-based position in the parent; 0 while not in a collection.
  std::int32_t ListIndex() const { return listIndex_; }

  // Raises the parent's MemberChanged for the owning member; nothing without a parent.
  void ReportChange(std::string_view propertyName) const;

private:
  friend class cls_kvCollection;
  kvCollectionItem &owner_;
  cls_kvCollection *parent_ = nullptr;
  std::int32_t listIndex_ = 0;
};

// The member interface.
class kvCollectionItem {
public:
  kvCollectionItem() : link_(*this) {}
  virtual ~kvCollectionItem() = default;
  kvCollectionItem(const kvCollectionItem &) = delete;
  kvCollectionItem &operator=(const kvCollectionItem &) = delete;

  cls_kvCollectionMember &CollectionLink() { return link_; }
  const cls_kvCollectionMember &CollectionLink() const { return link_; }

  // Part of the member interface for sorted lists; no collection uses it yet.
  virtual std::string SortKey() const { return {}; }

private:
  cls_kvCollectionMember link_;
};

class cls_kvCollection {
public:
  using MemberChangedHandler = std::function<void(kvCollectionItem &member, std::string_view propertyName)>;

  cls_kvCollection() = default;
  ~cls_kvCollection();
  cls_kvCollection(const cls_kvCollection &) = delete;
  cls_kvCollection &operator=(const cls_kvCollection &) = delete;

  // Called for every change a member reports.
  MemberChangedHandler MemberChanged;

  // Appends and links the member. A null member or one that already belongs to
  // a collection is refused (false): a member has exactly one place.
  bool Add(std::shared_ptr<kvCollectionItem> member);
  // Inserts after the given position (negative counts as 0, at or past the end
  // appends) and renumbers the members behind it.
  bool Insert(std::shared_ptr<kvCollectionItem> member, std::int32_t afterIndex);
  // Unlinks the member and closes the gap; false for an index outside 1..count.
  bool Remove(std::int32_t index);
  // Unlinks every member and empties the list.
  void Clear();

  // The member at a 1-based index, or null outside 1..count.
  std::shared_ptr<kvCollectionItem> Item(std::int32_t index) const;
  template <class T> std::shared_ptr<T> ItemAs(std::int32_t index) const {
    return std::dynamic_pointer_cast<T>(Item(index));
  }
  std::int32_t ItemCount() const { return static_cast<std::int32_t>(members_.size()); }

  // Room is made for 100 more members whenever the list is full.
  std::size_t Capacity() const { return members_.capacity(); }

private:
  friend class cls_kvCollectionMember;
  static constexpr std::size_t kGrowStep = 100;

  void makeRoom();
  void renumberFrom(std::size_t position);
  static void unlink(kvCollectionItem &member);

  std::vector<std::shared_ptr<kvCollectionItem>> members_;
};

} // namespace kv
