#pragma once
// Walks over the objects of a container: its children in child order (it_doc_ob), the children
// and, depth first, the children of every sub-container that follows program changes
// (it_imbedded_doc_ob_recursive), and the parameters among those (it_parameter_container).

#include <memory>
#include <vector>

#include "document/iterator.h"

class CContainer;
class CDocOb;
class generic_parameter;

class it_doc_ob final : public GenericIterator<CDocOb> {
 public:
  explicit it_doc_ob(const CContainer& container) : m_container(container) {}

  void First() override { m_at = 0; }
  void Next() override { ++m_at; }
  bool IsDone() const override;
  CDocOb* CurrentItem() override;

 private:
  const CContainer& m_container;
  std::size_t m_at = 0;
};

// Pre-order: each container before its children, the children before the container's next
// sibling. A sub-container whose "Ignore Program Change" is on is visited but not entered.
class it_imbedded_doc_ob_recursive final : public GenericIterator<CDocOb> {
 public:
  explicit it_imbedded_doc_ob_recursive(const CContainer& container);

  void First() override;
  void Next() override;
  bool IsDone() const override { return m_stack.empty(); }
  CDocOb* CurrentItem() override { return m_stack.back()->CurrentItem(); }

 private:
  // Moves the top walk on, dropping the walks that are done.
  void Advance();

  std::vector<std::unique_ptr<it_doc_ob>> m_stack;
};

class it_parameter_container final : public GenericIterator<generic_parameter> {
 public:
  explicit it_parameter_container(const CContainer& container) : m_objects(container) {}

  void First() override;
  void Next() override;
  bool IsDone() const override { return m_objects.IsDone(); }
  generic_parameter* CurrentItem() override;

 private:
  void SkipOthers();

  it_imbedded_doc_ob_recursive m_objects;
};
