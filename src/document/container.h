#pragma once
// A container as its children and its pseudo-parameters use it. The container module completes
// it (its child list, windows, skin, programs, options and engine wiring) on top of the module
// with programs.

#include <string>

#include "document/cug.h"

class SkinInfo;

class CContainer : public CUG {
 public:
  using CUG::CUG;

  // Takes the object out of the child list (telling its listeners code 16) without deleting
  // it; the caller then owns it.
  virtual void RemoveObject(CDocOb* object) = 0;
  virtual int GetCurrentProgram() const = 0;
  virtual void SetCurrentProgram(int program) = 0;
  // The name of one of the 128 programs.
  virtual std::string GetPatchName(int index) const = 0;
  // The name of the current program.
  virtual std::string GetProgramName() const = 0;
  virtual void SetProgramName(const std::string& name) = 0;
  virtual SkinInfo* GetSkin() const = 0;
  virtual void SetSkin(SkinInfo* skin) = 0;
};
