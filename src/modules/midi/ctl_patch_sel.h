// The document half of "Patch Select": keeps the container's current program and its engine's
// program in step both ways. A program chosen on the container goes to the engine, which
// switches the voices; a program change that arrives as MIDI comes back to the container at the
// next refresh. It keeps no value per program and shows no panel.
#pragma once

#include <memory>

#include "document/cug.h"

class CControl;
class ug_patch_sel;

class Ctl_PatchSel : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_PatchSel", schema 1

  explicit Ctl_PatchSel(Module_Info* type = nullptr);
  ~Ctl_PatchSel() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Older documents stored the module as a control: that record is read and set aside.
  void Serialize(platform::archive::Archive& ar) override;
  // The engine starts on the container's current program.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // A program the document chooses goes to the engine with the send notice and the choice's
  // stamp; not the engine's own program that Refresh gives the container.
  void OnProgramChange(int program) override;
  // The engine's program (one it received) becomes the container's, unless the document chose
  // one after it.
  void Refresh() override;

 private:
  ug_patch_sel* Engine() const;

  // Owns the plugs of an old record, which the document's lines may still name.
  std::unique_ptr<CControl> m_legacyRecord;
  // While Refresh gives the container the engine's program: that program, until another is
  // chosen (-1: none).
  int m_followedProgram = -1;
};
