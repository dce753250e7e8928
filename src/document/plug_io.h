#pragma once
// A pass-through plug of a container wall: the container's own spare outside and the plugs of
// its IO module inside. Each connected one has a twin on the other side of the wall; together
// they carry one connection through it. A fresh one has direction 2 (DR_CONTAINER_IO) and takes
// its direction and data type from the plug that its first line reaches.

#include <string>

#include "document/plug_nameable.h"

class CPlugIO2 : public CPlugNameable {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  // Steps that FindDeclaringPlug may take over both of its passes.
  static constexpr int kDeclaringPlugBudget = 1000;
  // What a plug of a project older than stored data types holds.
  static constexpr int kNoStoredDataType = -1;

  // No twin, an input, data type -1, until the archive says otherwise.
  CPlugIO2() = default;
  // Made for a declaration: direction 2, data type 5, empty value.
  CPlugIO2(CUG* owner, int plugIndex, std::string name);
  // Clears its twin's link to it.
  ~CPlugIO2() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CPlugNameable's fields, the direction (16-bit), the twin and, from version 94962, the data
  // type (16-bit).
  void Serialize(platform::archive::Archive& ar) override;

  // The twin that the archive names; the container binds it when both sides agree.
  CPlugIO2* GetLoadedTwin() const { return m_loadedTwin; }
  // Makes the two plugs each other's twin (reading only).
  static void BindTwins(CPlugIO2& a, CPlugIO2& b);

  generic_variable* GetFeature() const override;
  generic_control* GetFeatureControl() const override;
  CPlug2* GetTwin() const override { return m_twin; }
  void ClearTwin() override { m_twin = nullptr; }
  int GetDirection() const override { return m_direction; }
  int GetDataType() const override { return m_dataType; }
  // An input GUI link gets a relay variable first.
  void OnLoaded() override;
  void ForwardNotice(CPlug2* plug, int code) override;
  const CPlug2* GetDeclaringPlug() const override { return FindDeclaringPlug(); }
  // The first line makes the twin when there is none (creating the IO module when missing).
  void AddLine(CLine2* line) override;
  int GetFlags() const override;
  std::string GetEnumList() const override;
  std::string GetFileExtension() const override;

  // The plug of a real module behind the chain of pass-through plugs: first following twins
  // from inputs, then from outputs; the plug itself when both end on a pass-through plug.
  const CPlug2* FindDeclaringPlug() const;

 private:
  // The module on the other side of the wall: the container of an IO module, or the IO module of
  // a container.
  CUG* OtherSideModule() const;
  void MakeTwinFor(const CPlug2& connected);
  void CreateRelayVariable();

  CPlugIO2* m_twin = nullptr;
  CPlugIO2* m_loadedTwin = nullptr;
  int m_direction = DR_IN;
  int m_dataType = kNoStoredDataType;
};
