#pragma once
// Drawing objects of early documents, read only to be converted by the container that meets
// them: a CLine becomes a CLine2, a CPanelBox a "Panel Group".

#include <cstdint>
#include <string>

#include "document/geometry.h"
#include "platform/archive/class_record.h"

class CPlug2;

class CGraphicObject : public platform::archive::CObject {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // From version 8 the legacy type number; the old parent (a container reference, not used);
  // the rectangle.
  void Serialize(platform::archive::Archive& ar) override;

  std::int32_t GetLegacyTypeNumber() const { return m_legacyTypeNumber; }
  const Rect& GetRect() const { return m_rect; }

 private:
  std::int32_t m_legacyTypeNumber = -1;
  Rect m_rect{};
};

class CLine : public CGraphicObject {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CGraphicObject's fields, then the from-plug and the to-plug.
  void Serialize(platform::archive::Archive& ar) override;

  CPlug2* GetFromPlug() const { return m_from; }
  CPlug2* GetToPlug() const { return m_to; }

 private:
  CPlug2* m_from = nullptr;
  CPlug2* m_to = nullptr;
};

class CPanelBox : public CGraphicObject {
 public:
  static const platform::archive::ClassRecord kClassRecord;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CGraphicObject's fields, then the box's text.
  void Serialize(platform::archive::Archive& ar) override;

  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;
};
