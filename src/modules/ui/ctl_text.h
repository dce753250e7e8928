// The document half of "Text Entry": one text per program. Its output takes the file extension
// of the file-name input it feeds; a module named "Program Name" offers the texts of all programs
// as a list.
#pragma once

#include <string>

#include "document/control.h"

class Ctl_Text : public CControl {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_Text", schema 1

  explicit Ctl_Text(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The caption and an edit box, with a browse button beside it while the text is a file name;
  // the box keeps at least its stored size.
  void BuildVisual(ModuleFrame& frame) override;
  // A new extension changes the panel (code 14 to the container, the display refreshed).
  void SetFileExtension(const std::string& extension) override;

  // generic_parameter
  // "Program Name": "=0," then each program's text, separated by commas.
  std::string GetEnumList() const override;
  // "Program Name": the last program.
  int GetMaximum() const override;
  // Of the plug that "Text Out" feeds.
  std::string GetFileExtension() const override;
  bool IsFileName() const override;

  const std::string& GetStoredExtension() const { return extension_; }

 private:
  bool IsProgramName() const { return GetName() == "Program Name"; }
  const CPlug2* FedPlug() const;

  std::string extension_ = "xxx";
};
