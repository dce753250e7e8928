#pragma once
// The iterator protocol of the document model. An operation that hands out an iterator makes
// it with new and the caller owns it (here as std::unique_ptr). Use it as:
//   for (it->First(); !it->IsDone(); it->Next()) use(it->CurrentItem());
// CurrentItem is only called while IsDone is false. An iterator copies nothing: the collection
// must not change while it is walked, except that the caller may act on the current item.

#include <memory>

class generic_parameter;

class Iterator {
 public:
  virtual ~Iterator() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool IsDone() const = 0;
};

template <class Item>
class GenericIterator : public Iterator {
 public:
  virtual Item* CurrentItem() = 0;
};

// Walks nothing: the parameters of an object that has none.
class EmptyIterator final : public GenericIterator<generic_parameter> {
 public:
  void First() override {}
  void Next() override {}
  bool IsDone() const override { return true; }
  generic_parameter* CurrentItem() override { return nullptr; }
};

// The first iterator's items, then the second's. It owns both.
template <class Item>
class DualIterator final : public GenericIterator<Item> {
 public:
  DualIterator(std::unique_ptr<GenericIterator<Item>> first, std::unique_ptr<GenericIterator<Item>> second)
      : m_first(std::move(first)), m_second(std::move(second)) {}

  void First() override {
    m_onFirst = true;
    m_first->First();
    SwitchWhenFirstDone();
  }
  void Next() override {
    if (m_onFirst) {
      m_first->Next();
      SwitchWhenFirstDone();
    } else {
      m_second->Next();
    }
  }
  bool IsDone() const override { return !m_onFirst && m_second->IsDone(); }
  Item* CurrentItem() override { return m_onFirst ? m_first->CurrentItem() : m_second->CurrentItem(); }

 private:
  void SwitchWhenFirstDone() {
    if (!m_first->IsDone()) return;
    m_onFirst = false;
    m_second->First();
  }

  std::unique_ptr<GenericIterator<Item>> m_first;
  std::unique_ptr<GenericIterator<Item>> m_second;
  bool m_onFirst = false;
};
