/*
 * Walks a container tree with a stack of child walks whose top holds the current position, so an
 * empty stack means the end; the parameter walk filters that walk by dynamic_cast and needs First
 * before anything is read.
 */
#include "document/doc_iterators.h"

#include "document/container.h"

bool it_doc_ob::IsDone() const { return m_at >= m_container.GetChildren().size(); }

CDocOb* it_doc_ob::CurrentItem() { return m_container.GetChildren()[m_at].get(); }

it_imbedded_doc_ob_recursive::it_imbedded_doc_ob_recursive(const CContainer& container) {
  m_stack.push_back(std::make_unique<it_doc_ob>(container));
}

void it_imbedded_doc_ob_recursive::First() {
  m_stack.back()->First();
  while (!m_stack.empty() && m_stack.back()->IsDone()) {
    m_stack.pop_back();
    if (!m_stack.empty()) m_stack.back()->Next();
  }
}

// Enters the current object when it is a container that follows program changes, else steps on.
// With children x, C (holding y) and z, the order is x, C, y, z.
void it_imbedded_doc_ob_recursive::Next() {
  const auto* container = dynamic_cast<const CContainer*>(CurrentItem());
  if (container != nullptr && container->FollowsProgramChange()) {
    m_stack.push_back(std::make_unique<it_doc_ob>(*container));
    m_stack.back()->First();
    // An empty container is passed over as if it had not been entered.
    if (!m_stack.back()->IsDone()) return;
    m_stack.pop_back();
  }
  Advance();
}

void it_imbedded_doc_ob_recursive::Advance() {
  m_stack.back()->Next();
  // The walk below still stands on the container just left, so it steps once more; one call can
  // close several levels.
  while (m_stack.back()->IsDone()) {
    m_stack.pop_back();
    if (m_stack.empty()) return;
    m_stack.back()->Next();
  }
}

void it_parameter_container::First() {
  m_objects.First();
  SkipOthers();
}

void it_parameter_container::Next() {
  m_objects.Next();
  SkipOthers();
}

generic_parameter* it_parameter_container::CurrentItem() { return dynamic_cast<generic_parameter*>(m_objects.CurrentItem()); }

void it_parameter_container::SkipOthers() {
  while (!m_objects.IsDone() && dynamic_cast<generic_parameter*>(m_objects.CurrentItem()) == nullptr) m_objects.Next();
}
