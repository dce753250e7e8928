#pragma once
// The library's own small pictures, drawn in code once per process on the first request from any
// thread and only read after that: the browse button's face and the caption icons.

#include <memory>
#include <string_view>

namespace platform::gfx {
class Bitmap;
}
class CSkinBitmap;

namespace widget_art {

inline constexpr std::string_view kBrowseButtonImage = "IDB_BROWSE_BTNU";  // 20 x 20
inline constexpr int kDisabledIcon = 139;
inline constexpr int kContainerIcon = 133;
inline constexpr int kIconSide = 16;

// The bitmap of that name; null for a name there is none of.
std::shared_ptr<platform::gfx::Bitmap> GetBitmap(std::string_view name);
// The 16 x 16 icon of that number, transparent around its shape; null for a number there is
// none of.
const CSkinBitmap* GetIcon(int id);

}  // namespace widget_art
