/*
 * Answers for one of three container values, chosen by kind, by asking the container or the skin
 * catalogue at each call; nothing is cached. Skins and programs travel as decimal index text, the
 * program name as plain text. The container is not owned and must outlive this object, since it is
 * used without a null check.
 */
#include "document/parameter_cug_xtra.h"

#include "base/utility.h"
#include "document/container.h"
#include "document/list_text.h"
#include "document/skin_catalogue.h"

namespace {

constexpr int kProgramCount = 128;

}  // namespace

std::string parameter_cug_xtra::GetName() const {
  switch (m_kind) {
    case kSkin: return "Skin";
    case kProgram: return "Program";
    case kProgramName: return "Program Name";
    default: return "error";
  }
}

std::string parameter_cug_xtra::GetValueText() const {
  switch (m_kind) {
    case kSkin: {
      const SkinCatalogue* skins = GetSkinCatalogue();
      // Without a catalogue the skin reads as index 0.
      return IntToText(skins != nullptr ? skins->GetSkinIndex(m_container->GetSkin()) : 0);
    }
    case kProgram: return IntToText(m_container->GetCurrentProgram());
    case kProgramName: return m_container->GetProgramName();
    default: return "error";
  }
}

void parameter_cug_xtra::SetValueText(const std::string& text) {
  switch (m_kind) {
    case kSkin:
      // Without a catalogue the container keeps its skin.
      if (SkinCatalogue* skins = GetSkinCatalogue()) m_container->SetSkin(skins->GetSkinByIndex(StringToInt(text, 10)));
      break;
    case kProgram: m_container->SetCurrentProgram(StringToInt(text, 10)); break;
    case kProgramName: m_container->SetProgramName(text); break;
    default: break;
  }
}

std::string parameter_cug_xtra::GetEnumList() const {
  switch (m_kind) {
    case kSkin: {
      const SkinCatalogue* skins = GetSkinCatalogue();
      std::string names;
      for (int i = 0; skins != nullptr && i < skins->GetSkinCount(); ++i) {
        if (i > 0) names += ',';
        // The items carry no value, so each takes its position, which is the skin index that
        // SetValueText expects. A raw comma in a name would split the item and shift every later
        // index.
        names += ListItemName(skins->GetSkinName(i));
      }
      return names;
    }
    case kProgramName: {
      // Each name's value is its program number.
      std::string names = ListItemName(m_container->GetPatchName(0)) + "=0";
      // Only the first item states its value; the others count on from it. Names "A,B" and "Lead"
      // for programs 0 and 1 give two items, the comma in the first replaced, and "Lead" gets 1.
      for (int program = 1; program < kProgramCount; ++program) names += ',' + ListItemName(m_container->GetPatchName(program));
      return names;
    }
    default: return {};
  }
}

int parameter_cug_xtra::GetMaximum() const {
  switch (m_kind) {
    case kSkin: {
      const SkinCatalogue* skins = GetSkinCatalogue();
      // The highest index, not the count: three skins give 2, and no skins or no catalogue gives
      // -1.
      return (skins != nullptr ? skins->GetSkinCount() : 0) - 1;
    }
    case kProgram:
    case kProgramName: return kProgramCount - 1;
    default: return generic_parameter::GetMaximum();
  }
}
