#pragma once
// A font category of a skin ("normal", "heading 1", ...): the face, size, colours and style
// that text of that category is drawn with.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/archive/class_record.h"
#include "platform/gfx/font.h"

namespace skin_font_flags {
inline constexpr std::int32_t kCentred = 0x008;
inline constexpr std::int32_t kRightAligned = 0x010;
inline constexpr std::int32_t kUnderline = 0x040;
inline constexpr std::int32_t kBold = 0x080;
inline constexpr std::int32_t kLight = 0x100;
inline constexpr std::int32_t kItalic = 0x200;
}  // namespace skin_font_flags

class SkinFontInfo : public platform::archive::CObject {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  // Documents up to this version store no background colour and no flags.
  static constexpr int kLastVersionWithoutStyle = 95129;
  static constexpr std::int32_t kNoBackground = -1;

  SkinFontInfo() = default;
  SkinFontInfo(std::string name, std::string face, std::int32_t size, std::int32_t colour);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  void Serialize(platform::archive::Archive& ar) override;

  const std::string& GetName() const { return m_name; }
  const std::string& GetFace() const { return m_face; }
  // Character height in pixels.
  std::int32_t GetSize() const { return m_size; }
  // Windows colour values: red in the low byte, then green, then blue.
  std::int32_t GetColour() const { return m_colour; }
  std::int32_t GetBackgroundColour() const { return m_background; }
  bool HasBackground() const { return m_background != kNoBackground; }
  std::int32_t GetFlags() const { return m_flags; }

  // The font of this face and size from the process's font cache, and its average character
  // size. Window thread.
  std::shared_ptr<platform::gfx::Font> GetFont() const;
  platform::gfx::Size GetCharSize() const;

  // For the style-settings file; flags are only ever added.
  void SetFace(std::string face) { m_face = std::move(face); }
  void SetSize(std::int32_t size) { m_size = size; }
  void SetColour(std::int32_t colour) { m_colour = colour; }
  void SetBackgroundColour(std::int32_t colour) { m_background = colour; }
  void AddFlags(std::int32_t flags) { m_flags |= flags; }

 private:
  std::string m_name;
  std::string m_face;
  std::int32_t m_size = 0;
  std::int32_t m_colour = 0;
  std::int32_t m_background = kNoBackground;
  std::int32_t m_flags = 0;
};
