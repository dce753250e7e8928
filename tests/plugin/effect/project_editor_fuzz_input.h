// The editor fuzzer's input, which its seeds program writes too: a script of a few actions at the
// panel, then the project. A short input is still a whole case: the missing bytes read 0.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "document/geometry.h"
#include "platform/ui/messages.h"

namespace effect_test::editor_fuzz {

enum Kind : std::uint8_t { kClick, kRightClick, kDrag, kKey, kKinds };

// Its kind, the visual it aims at, where in that visual (in 256ths of its width and height) and
// the argument: a drag's step, the key pressed.
struct Action {
  std::uint8_t kind;
  std::uint8_t target;
  std::uint8_t x;
  std::uint8_t y;
  std::uint8_t argument;
};

// Few, so that an input stays fast: every action idles the editor at most kDragMoves + 2 times.
inline constexpr std::size_t kActions = 8;
inline constexpr int kDragMoves = 4;
inline constexpr std::size_t kScriptBytes = kActions * sizeof(Action);
static_assert(sizeof(Action) == 5);

struct Script {
  std::array<Action, kActions> actions{};
  std::span<const std::uint8_t> project;
};

inline Script ReadScript(std::span<const std::uint8_t> input) {
  Script script{};
  const std::size_t taken = std::min(input.size(), kScriptBytes);
  std::memcpy(script.actions.data(), input.data(), taken);
  script.project = input.subspan(taken);
  return script;
}

// The drag's step between moves: the argument's low and high nibbles as x and y, each from -16 to
// 14 pixels.
inline Point DragStep(std::uint8_t argument) { return {((argument & 15) - 8) * 2, ((argument >> 4) - 8) * 2}; }
inline constexpr std::uint8_t DragArgument(Point step) {
  return static_cast<std::uint8_t>((step.x / 2 + 8) | ((step.y / 2 + 8) << 4));
}

// The keys that the panel's widgets answer, and digits, a letter and the signs to type with; a key
// action presses the one its argument picks.
inline constexpr std::array<unsigned, 26> kKeys = [] {
  using namespace platform::ui;
  return std::array<unsigned, 26>{
      VK_RETURN, VK_ESCAPE, VK_TAB, VK_BACK, VK_DELETE, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP,
      VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_INSERT, VK_APPS, VK_SHIFT, VK_CONTROL,
      '0', '7', 'A', VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_COMMA, VK_SUBTRACT, VK_DECIMAL};
}();
inline unsigned KeyOf(std::uint8_t argument) { return kKeys[argument % kKeys.size()]; }
constexpr std::uint8_t KeyArgument(unsigned vk) {
  std::uint8_t i = 0;
  while (i < kKeys.size() && kKeys[i] != vk) ++i;
  return i;
}

// The input that runs the actions on the project.
inline std::vector<std::uint8_t> Input(const std::array<Action, kActions>& actions, const std::vector<std::uint8_t>& project) {
  std::vector<std::uint8_t> input(kScriptBytes);
  std::memcpy(input.data(), actions.data(), kScriptBytes);
  input.insert(input.end(), project.begin(), project.end());
  return input;
}

}  // namespace effect_test::editor_fuzz
