/*
 * Keeps an ordered list of shared members and gives each one a link back to its collection and its
 * 1-based position. Add, Insert, Remove and Clear set or reset that link and renumber the members
 * behind the change, so ListIndex always matches the vector slot plus one. A member reports a
 * property change through its link, and the collection passes it to its single MemberChanged
 * handler.
 */
#include "controls/common/cls_kvCollection.h"

#include <utility>

namespace kv {

void cls_kvCollectionMember::ReportChange(std::string_view propertyName) const {
  // Nothing happens for a member outside a collection or when no handler is set.
  if (parent_ != nullptr && parent_->MemberChanged) {
    parent_->MemberChanged(owner_, propertyName);
  }
}

cls_kvCollection::~cls_kvCollection() {
  // Unlinking lets members still held elsewhere by shared_ptr stop pointing at this collection.
  Clear();
}

void cls_kvCollection::makeRoom() {
  // Capacity grows in steps of 100 only when the list is full, e.g. 0 → 100 → 200.
  if (members_.size() == members_.capacity()) {
    members_.reserve(members_.capacity() + kGrowStep);
  }
}

void cls_kvCollection::renumberFrom(std::size_t position) {
  for (std::size_t i = position; i < members_.size(); ++i) {
    // Vector slot i is 1-based index i + 1; slots before `position` are unchanged and keep their
    // numbers.
    members_[i]->CollectionLink().listIndex_ = static_cast<std::int32_t>(i + 1);
  }
}

void cls_kvCollection::unlink(kvCollectionItem &member) {
  member.CollectionLink().parent_ = nullptr;
  member.CollectionLink().listIndex_ = 0;
}

bool cls_kvCollection::Add(std::shared_ptr<kvCollectionItem> member) {
  return Insert(std::move(member), ItemCount());
}

bool cls_kvCollection::Insert(std::shared_ptr<kvCollectionItem> member, std::int32_t afterIndex) {
  if (!member || member->CollectionLink().parent_ != nullptr) {
    return false;
  }
  if (afterIndex < 0) {
    afterIndex = 0;
  }
  // The 1-based afterIndex used as a 0-based slot places the member after that position:
  // afterIndex 2 in a list of 5 goes to slot 2, which is index 3.
  const std::size_t position =
      afterIndex >= ItemCount() ? members_.size() : static_cast<std::size_t>(afterIndex);
  makeRoom();
  // The parent is set before the move, since `member` is empty after it.
  member->CollectionLink().parent_ = this;
  members_.insert(members_.begin() + static_cast<std::ptrdiff_t>(position), std::move(member));
  renumberFrom(position);
  return true;
}

bool cls_kvCollection::Remove(std::int32_t index) {
  if (index < 1 || index > ItemCount()) {
    return false;
  }
  const auto position = static_cast<std::size_t>(index - 1);
  // Unlinking happens before the erase, which may drop the last reference and destroy the member.
  unlink(*members_[position]);
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(position));
  renumberFrom(position);
  return true;
}

void cls_kvCollection::Clear() {
  for (auto &member : members_) {
    unlink(*member);
  }
  members_.clear();
}

std::shared_ptr<kvCollectionItem> cls_kvCollection::Item(std::int32_t index) const {
  if (index < 1 || index > ItemCount()) {
    return nullptr;
  }
  return members_[static_cast<std::size_t>(index - 1)];
}

} // namespace kv
