/*
 * Walks vectors of owned parameters or plugs by index and hands out raw pointers that the vector
 * still owns. Each iterator keeps a reference to its vector, so the vector must outlive it.
 * CurrentItem does not check the position, so IsDone has to be false before it is called.
 */
#pragma once
// Iterators over parameters: the entries of a parameter list, and the plugs of a module that
// act as parameters (inputs, parameter plugs, and nameable outputs).

#include <memory>
#include <vector>

#include "document/iterator.h"
#include "document/plug.h"

class it_parameter_list final : public GenericIterator<generic_parameter> {
 public:
  explicit it_parameter_list(const std::vector<std::unique_ptr<generic_parameter>>& list) : m_list(list) {}

  void First() override { m_at = 0; }
  void Next() override { ++m_at; }
  bool IsDone() const override { return m_at >= m_list.size(); }
  generic_parameter* CurrentItem() override { return m_list[m_at].get(); }

 private:
  const std::vector<std::unique_ptr<generic_parameter>>& m_list;
  std::size_t m_at = 0;
};

// First and Next leave m_at on a plug that acts as a parameter, or at the end. A new iterator has
// not skipped anything yet, so call First before reading.
class it_parameter_cug_plugs final : public GenericIterator<generic_parameter> {
 public:
  explicit it_parameter_cug_plugs(const std::vector<std::unique_ptr<CPlug2>>& plugs) : m_plugs(plugs) {}

  void First() override {
    m_at = 0;
    SkipOthers();
  }
  void Next() override {
    ++m_at;
    SkipOthers();
  }
  bool IsDone() const override { return m_at >= m_plugs.size(); }
  generic_parameter* CurrentItem() override { return m_plugs[m_at].get(); }

 private:
  static bool ActsAsParameter(const CPlug2& plug) {
    const int direction = plug.GetDirection();
    return direction == DR_IN || direction == DR_PARAMETER ||
           (direction == DR_OUT && plug.HasFlag(document_plug_flags::kNameable));
  }
  // The bounds test comes first, because the plug at m_at is dereferenced right after it.
  void SkipOthers() {
    while (m_at < m_plugs.size() && !ActsAsParameter(*m_plugs[m_at])) ++m_at;
  }

  const std::vector<std::unique_ptr<CPlug2>>& m_plugs;
  std::size_t m_at = 0;
};
