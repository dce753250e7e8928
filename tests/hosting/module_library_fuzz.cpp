// A module library played in process from the input: its pins, texts and the host-callback
// requests it makes while processing. The host must declare, build and run it without harm.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "hosting/plugin_wrapper_list.h"
#include "hosting/ug_plugin.h"
#include "support/engine_bench.h"

namespace {

// Reads the fuzzer's bytes in order without owning them. Past the end it yields zeros, so a short
// input still describes a complete library.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  // Big-endian: bytes 0, 0, 1, 2 give 258. The shifts are done unsigned, so a high first byte
  // simply ends up as a negative result.
  std::int32_t Int() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return static_cast<std::int32_t>(value);
  }
  bool AtEnd() const { return position_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Null and empty entries are included on purpose as choices: a pin or a text request may carry
// either.
const char* const kTexts[] = {nullptr, "", "In", "Out", "a name", "wav", "1,2,3", "0", "5"};
constexpr std::size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

struct Request {
  std::int32_t opcode, index, value;
};

// The library: one record, its pins and the requests it makes in each process call.
struct FuzzLibrary {
  plugin_description record{};
  std::vector<module_pin> pins;
  std::vector<std::array<std::uint64_t, 2>> variables;  // room for any pin's variable
  std::vector<Request> requests;
};

// The callbacks receive only the record, so they reach the current input's library through this
// pointer, which is set before the record is used.
FuzzLibrary* library = nullptr;

// An index outside the pins returns 0 and leaves ptr unwritten; otherwise the pin is copied to
// ptr.
intptr_t Dispatch(plugin_description*, std::int32_t opcode, std::int32_t index, intptr_t, void* ptr,
                  float) {
  if (opcode == OVP_GET_PIN) {
    if (index < 0 || static_cast<std::size_t>(index) >= library->pins.size()) return 0;
    *static_cast<module_pin*>(ptr) = library->pins[static_cast<std::size_t>(index)];
    return 1;
  }
  return opcode == OVP_CAN_SLEEP ? 1 : 0;
}

// Replays the whole request list on each call. The pointer targets are locals, so they last only
// for this call.
void Process(plugin_description* record, std::int32_t, std::int32_t) {
  std::array<char, 64> buffer{};
  plugin_description* other = nullptr;
  ovp_host_request outer{};
  for (const Request& request : library->requests) {
    intptr_t value = request.value;
    void* ptr = nullptr;
    switch (request.opcode) {
      case OVP_HOST_SET_STATE:
      // The low 16 bits travel as a number in the pointer argument: 0x12345678 becomes 0x5678.
      case OVP_HOST_MIDI_OUT: ptr = reinterpret_cast<void*>(static_cast<std::uintptr_t>(request.value & 0xFFFF)); break;
      // The unsigned cast keeps the index in range for negative values: -1 becomes 4294967295, and
      // modulo 9 that is 3, "Out".
      case OVP_HOST_SET_TEXT: value = reinterpret_cast<intptr_t>(kTexts[static_cast<std::uint32_t>(request.value) % kTextCount]); break;
      // The remainder lies between -64 and 64, so the stated size can be zero or negative but
      // never more than the buffer holds.
      case OVP_HOST_FILE_NAME: value = request.value % 65; ptr = buffer.data(); break;
      case OVP_HOST_ORIGINAL_RECORD:
      case OVP_HOST_NEXT_CLONE_RECORD: ptr = &other; break;
      case OVP_HOST_CALL_HOST: ptr = &outer; break;
      default: break;
    }
    ModuleHostCallback(record, request.opcode, request.index, value, ptr, 0.0f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  FuzzLibrary fuzz_library;
  library = &fuzz_library;
  const std::size_t pin_count = input.Byte() % 24;
  // Sized before the loop, because pins keep addresses into this vector and a later growth would
  // move them.
  fuzz_library.variables.resize(pin_count);
  for (std::size_t i = 0; i < pin_count; ++i) {
    module_pin pin{};
    // The signed remainder keeps its sign, so directions run from -4 to 4 and datatypes from -7 to
    // 7.
    pin.direction = static_cast<std::int8_t>(input.Byte()) % 5;
    pin.datatype = static_cast<std::int8_t>(input.Byte()) % 8;
    pin.flags = input.Int();
    pin.name = kTexts[input.Byte() % kTextCount];
    pin.default_value = kTexts[input.Byte() % kTextCount];
    pin.list = kTexts[input.Byte() % kTextCount];
    // A byte divisible by four leaves the variable null.
    if (input.Byte() % 4 != 0) pin.variable = fuzz_library.variables[i].data();
    fuzz_library.pins.push_back(pin);
  }
  while (!input.AtEnd() && fuzz_library.requests.size() < 64) {
    // Opcodes run from -1 to 18 and indexes from -128 to 127. Braces evaluate left to right, so
    // the bytes are taken in field order.
    fuzz_library.requests.push_back({input.Byte() % 20 - 1, static_cast<std::int8_t>(input.Byte()), input.Int()});
  }
  fuzz_library.record.magic = OVP_MAGIC;
  fuzz_library.record.dispatcher = &Dispatch;
  fuzz_library.record.process = &Process;

  std::vector<module_pin> pins;
  // A refused pin set ends the input here, before an engine is built.
  if (!ug_plugin::ReadPins(fuzz_library.record, pins)) return 0;
  // Declared after fuzz_library, so it is destroyed first, while the record its object uses still
  // exists.
  engine_test::EngineBench bench;
  auto made = std::make_unique<ug_plugin>();
  // Taken before ownership moves to the bench; the object itself stays at the same address.
  ug_plugin& object = *made;
  Plugin_Wrapper_List2::Instance().Add(&object);
  object.SetRecord(&fuzz_library.record);
  // Links the record back to its object, since host callbacks are given only the record.
  fuzz_library.record.host = &object;
  bench.AddMade(std::move(made));
  bench.Run(300);
  // Not attached to a module type, so its destructor would leave the slot taken.
  Plugin_Wrapper_List2::Instance().Remove(&object);
  return 0;
}
