#pragma once
// A connection line: joins an output (or a pass-through plug, or a parameter) to an input. It is
// a child of the container that holds both modules and registers itself with the plugs at both
// ends; the container owns it, the plugs only point at it.

#include "document/doc_ob.h"

class CLine;
class CPlug2;

class CLine2 : public CDocOb {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  CLine2();
  // Orders the ends (a is the from-plug unless a is an input or b an output) and registers the
  // line with the from-plug, then with the to-plug.
  CLine2(CPlug2* a, CPlug2* b);
  // The ends of an old line as they are, without registering.
  explicit CLine2(const CLine& old);
  // Leaves its container (code 16 to the listeners) and then each end that is still set.
  ~CLine2() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // From version 37 the document-object fields; then the two plug references.
  void Serialize(platform::archive::Archive& ar) override;

  CVisualOb* CreateVisual(int viewKind) override;
  Rect GetViewRect(int viewKind) const override;
  void SetViewRect(int viewKind, const Rect& rect) override;
  std::string GetName() const override { return "Line"; }
  // Also when the modules at both ends are.
  bool IsInSelection() const override;

  CPlug2* GetFromPlug() const { return m_from; }
  CPlug2* GetToPlug() const { return m_to; }
  // The end that is not the plug (the to-plug when it is neither).
  CPlug2* GetOtherEnd(const CPlug2* plug) const { return plug == m_from ? m_to : m_from; }
  // Clears whichever end is the plug (both when both are).
  void DetachPlug(const CPlug2* plug);
  bool IsHighlighted() const { return m_highlighted != 0; }

  // The ends an archive names; the container binds them when the plugs list the line.
  CPlug2* GetLoadedFromPlug() const { return m_loadedFrom; }
  CPlug2* GetLoadedToPlug() const { return m_loadedTo; }
  // Sets the ends without registering the line (reading only).
  void BindEnds(CPlug2* from, CPlug2* to);
  // Marks a line of a feedback path: codes 35 and 36.
  void SetHighlighted();

 private:
  void BindLineType();

  CPlug2* m_from = nullptr;
  CPlug2* m_to = nullptr;
  CPlug2* m_loadedFrom = nullptr;
  CPlug2* m_loadedTo = nullptr;
  int m_highlighted = 0;
  Rect m_rect{};
};
