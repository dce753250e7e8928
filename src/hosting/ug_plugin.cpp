/*
 * Translates between the engine's plugs, events and clock and a library's dispatcher and process
 * entry. DeclarePlugs builds the plugs from the pins that ReadPins fetched, CreateBuffers gives
 * them storage and collects the MIDI readers, and Open tells the library its running conditions.
 * RunBlock then delivers the due events before it calls process, while HandleHostCallback serves
 * requests coming the other way. Text pins run through all of this: a record in text_pins_ ties
 * the host string to the character copy the library reads, and StoreText keeps the two equal.
 */
#include "hosting/ug_plugin.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/connector.h"
#include "engine/engine_application.h"
#include "engine/midi_buffers.h"
#include "engine/ov_audio_master.h"
#include "engine/uplug.h"
#include "hosting/library_text.h"
#include "hosting/module_info_plugin.h"
#include "hosting/plugin_wrapper_list.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_plugin);

namespace {

// Multi-input, sleep and open bits belong to the engine: a library setting them would break it.
constexpr int kRefusedPinFlags = io_flags::kMultiInput | 0x100 | 0x800;

// The library hands over an untyped pointer, so the variable's C++ type has to be restored before
// the declaration is built. A null variable is passed on as a plain nullptr, not as a typed null
// pointer.
template <class Variable>
void DeclareValue(std::vector<InterfaceObject>& declarations, void* variable, std::string name,
                  plug_direction direction, plug_datatype datatype, std::string default_text,
                  std::string list_text, int flags) {
  if (variable == nullptr) {
    declarations.emplace_back(nullptr, std::move(name), direction, datatype,
                              std::move(default_text), std::move(list_text), flags, "");
  } else {
    declarations.emplace_back(static_cast<Variable*>(variable), std::move(name), direction,
                              datatype, std::move(default_text), std::move(list_text), flags, "");
  }
}

using Declarer = void (*)(std::vector<InterfaceObject>&, void*, std::string, plug_direction,
                         plug_datatype, std::string, std::string, int);

// MIDI plugs own their readers and rings, so their declarations hold no variable.
Declarer ValueDeclarer(plug_datatype datatype) {
  // The type chosen here fixes how the memory behind the library's pointer is accessed: an enum
  // pin must point at a short, and a data type without its own case is taken as an int.
  switch (datatype) {
    case PT_ENUM: return &DeclareValue<short>;
    case PT_DOUBLE: return &DeclareValue<double>;
    case PT_BOOL: return &DeclareValue<bool>;
    case PT_FLOAT: return &DeclareValue<float>;
    default: return &DeclareValue<int>;
  }
}

}  // namespace

// The module type is set before an object is added to the list, so one without a type was never
// listed.
ug_plugin::~ug_plugin() {
  if (module_type_ != nullptr) UnregisterPluginInstance(this);
}

std::unique_ptr<ug_base> ug_plugin::CreateObject() const { return std::make_unique<ug_plugin>(); }

std::intptr_t ug_plugin::Dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                  void* ptr, float opt) const {
  plugin_description* record = GetRecord();
  return record != nullptr ? record->dispatcher(record, opcode, index, value, ptr, opt) : 0;
}

// Asks for pins by rising index until the dispatcher answers 0, which is the normal end of the
// list. After a false result the vector may still hold the pins read so far, so callers must drop
// it.
bool ug_plugin::ReadPins(plugin_description& record, std::vector<module_pin>& pins) {
  pins.clear();
  for (int i = 0;; ++i) {
    // Zeroed for each question, so a field the library leaves alone reads as zero or null.
    module_pin pin{};
    if (record.dispatcher(&record, OVP_GET_PIN, i, 0, &pin, 0.0f) == 0) return true;
    // Tested after the question, so exactly 1024 pins pass: index 1024 is asked, answered with 0,
    // and the list ends. Any other answer there means one pin too many.
    if (i == kMaxPins) return false;
    const bool known = pin.direction >= DR_IN && pin.direction <= DR_PARAMETER &&
                       pin.datatype >= PT_ENUM && pin.datatype <= PT_FLOAT;
    if (!known) return false;
    pins.push_back(pin);
  }
}

void ug_plugin::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  plugin_description* record = GetRecord();
  if (record == nullptr) {
    for (int i = 0; i < kPlaceholderPins; ++i) {
      declarations.emplace_back(nullptr, "", DR_CONTAINER_IO, PT_AUDIO, "0", "",
                                io_flags::kSpare | 0x4, "");
    }
    return;
  }
  std::vector<module_pin> pins;
  // One bad pin refuses the whole set: the object then declares no plugs at all, not a partial
  // list.
  if (!ReadPins(*record, pins)) return;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const module_pin& pin = pins[i];
    const auto direction = static_cast<plug_direction>(pin.direction);
    const auto datatype = static_cast<plug_datatype>(pin.datatype);
    std::string name = LibraryText(pin.name);
    std::string default_text = LibraryText(pin.default_value);
    std::string list_text = LibraryText(pin.list);
    int flags = pin.flags & ~kRefusedPinFlags;
    switch (datatype) {
      case PT_AUDIO:
        if ((flags & io_flags::kNotPolyphonic) == 0) flags |= io_flags::kAudioInputDefault;
        declarations.emplace_back(nullptr, std::move(name), direction, datatype,
                                  std::move(default_text), std::move(list_text), flags, "",
                                  static_cast<float**>(pin.variable));
        break;
      case PT_TEXT: {
        const int pin_index = static_cast<int>(i);
        // A repeated declaration finds the record by pin index and reuses it. Records are held
        // through unique_ptr because the declaration takes the address of the text member, which
        // must stay put when the vector grows.
        auto found = std::find_if(text_pins_.begin(), text_pins_.end(),
                                  [&](const auto& text) { return text->pin_index == pin_index; });
        if (found == text_pins_.end()) {
          text_pins_.push_back(std::make_unique<StringConversion>());
          text_pins_.back()->pin_index = pin_index;
          // push_back may have moved the vector's storage, so the old iterator cannot be used.
          found = text_pins_.end() - 1;
        }
        (*found)->library_variable = static_cast<const char**>(pin.variable);
        (*found)->extension = list_text;
        // list_text is moved away here, which is why the extension is copied from it first.
        declarations.emplace_back(&(*found)->text, std::move(name), direction, datatype,
                                  std::move(default_text), std::move(list_text), flags, "");
        break;
      }
      default:
        ValueDeclarer(datatype)(declarations, datatype == PT_MIDI ? nullptr : pin.variable,
                                std::move(name), direction, datatype, std::move(default_text),
                                std::move(list_text), flags);
        break;
    }
  }
}

// Recognises a text plug by address: its value pointer is the text member that DeclarePlugs handed
// over. Plugs of other kinds match no record and give null, which callers use as the test for a
// text pin.
ug_plugin::StringConversion* ug_plugin::FindText(int plug_index) {
  const UPlug* plug = GetPlug(plug_index);
  if (plug == nullptr) return nullptr;
  const void* value = plug->GetValuePtr();
  for (const auto& text : text_pins_) {
    if (&text->text == value) return text.get();
  }
  return nullptr;
}

void ug_plugin::StoreText(StringConversion& pin, const char* text) {
  if (pin.copy == nullptr) return;  // closed, or never given buffers
  // One place is kept for the terminating zero: a text of 1500 characters is cut to 999, and the
  // zero goes to index 999. A null text is stored as an empty one.
  const std::size_t length = text != nullptr ? strnlen(text, kTextCopySize - 1) : 0;
  // The host text is cut too: it keeps the capacity reserved with the buffers, so no allocation.
  pin.text.assign(text != nullptr ? text : "", length);
  std::memcpy(pin.copy->data(), pin.text.data(), length);
  (*pin.copy)[length] = '\0';
  if (pin.library_variable != nullptr) *pin.library_variable = pin.copy->data();
}

void ug_plugin::CreateBuffers() {
  ug_base::CreateBuffers();
  midi_inputs_.clear();
  // Walked from the last plug to the first, so midi_inputs_ holds the readers in reverse plug
  // order, and RunBlock numbers them in that order.
  for (int i = GetPlugCount() - 1; i >= 0; --i) {
    UPlug& plug = *GetPlug(i);
    if (plug.GetDatatype() == PT_AUDIO) continue;
    StringConversion* text = FindText(i);
    // A text pin keeps the host text as its value: the library's copy is made from it.
    if (text == nullptr) plug.CreateBuffer();
    if (midi_input* reader = plug.GetMidiInput()) midi_inputs_.push_back(reader);
    // An existing copy is kept, so calling this again neither moves the buffer the library points
    // at nor resets its text.
    if (text != nullptr && text->copy == nullptr) {
      text->copy = std::make_unique<std::array<char, kTextCopySize>>();
      text->text.reserve(kTextCopySize);
      const std::string initial = text->text;
      StoreText(*text, initial.c_str());
    }
  }
}

void ug_plugin::Open() {
  ug_base::Open();
  if (GetRecord() == nullptr) return;
  // Rate and block size go out before OVP_OPEN, so the library has been told both by the time it
  // opens.
  Dispatch(OVP_SET_SAMPLE_RATE, 0, 0, nullptr, GetAudioMaster()->GetSampleRate());
  Dispatch(OVP_SET_BLOCK_SIZE, 0, GetAudioMaster()->GetSubBlockSize());
  Dispatch(OVP_OPEN, 0, 1);
}

// The library's variable is set to null before the copy it points at is released. Without a copy
// StoreText does nothing, so texts arriving later are ignored until buffers exist again.
void ug_plugin::FreeTexts() {
  for (const auto& text : text_pins_) {
    if (text->library_variable != nullptr && text->copy != nullptr) *text->library_variable = nullptr;
    text->copy.reset();
    text->text.clear();
  }
}

void ug_plugin::Close() {
  // The records stay: the plugs still point at their host texts.
  FreeTexts();
  // The library's text variables are already null when it hears of the close, and a text it sets
  // from inside this call is dropped.
  Dispatch(OVP_CLOSE);
  ug_base::Close();
}

void ug_plugin::Resume() {
  ug_base::Resume();
  Dispatch(OVP_RESUME);
}

void ug_plugin::Wake(sample_clock time) {
  // Read before the base call, which may change it. An object that was suspended gets no
  // OVP_RESUME from here; Resume sends its own.
  const bool suspended = IsSuspended();
  ug_base::Wake(time);
  if (!suspended) Dispatch(OVP_RESUME);
}

// Without a record Dispatch answers 0, so a placeholder object never agrees to sleep.
bool ug_plugin::CanSleep() const { return Dispatch(OVP_CAN_SLEEP) == 1; }

void ug_plugin::RunBlock(int sample_count) {
  // MIDI inputs are served first, so that events they queue for this block are met by the loop
  // below.
  for (std::size_t k = 0; k < midi_inputs_.size(); ++k) {
    QueueMidiInput(*midi_inputs_[k], -1, static_cast<int>(k));
  }
  const sample_clock end = GetSampleClock() + static_cast<sample_clock>(sample_count);
  // The end is exclusive: with the clock at 1000 and 64 samples, an event at 1063 is delivered now
  // and one at 1064 waits for the next block. Overdue events are delivered too.
  while (HasEvents() && GetFirstEvent()->time < end) {
    ug_event* event = TakeFirstEvent();
    plugin_event record{};
    // This is the engine's sample time cast to 32 bits, not an offset into the block.
    record.time = static_cast<std::int32_t>(event->time);
    record.type = event->type;
    record.int1 = event->param1;
    record.int2 = event->param2;
    record.pointer = event->ptr;
    if (event->type == UET_STAT_CHANGE) {
      UPlug& plug = static_cast<connector*>(event->ptr)->GetDestination();
      // States below ST_STATIC are raised to it on the plug, while the record's int1 keeps the
      // state as it was sent.
      plug.SetStateOnly(std::max(static_cast<state_type>(event->param1), ST_STATIC));
      // The library reads its variables, so the new value must be there before it hears of it.
      CopyEventValue(*event);
      const int index = IndexOfPlug(plug);
      // The library reads the character copy, not the host string, so the copy is refreshed before
      // the event is dispatched.
      if (StringConversion* text = FindText(index)) {
        StoreText(*text, text->text.c_str());
      }
      // The connector's address is of no use to the library, so the field carries the plug index
      // instead: plug 3 arrives as the pointer value 3.
      record.pointer = reinterpret_cast<void*>(static_cast<std::intptr_t>(index));
    }
    Dispatch(OVP_EVENT, 0, 0, &record);
    FreeEvent(event);
  }
  plugin_description* description = GetRecord();
  if (description != nullptr && description->process != nullptr) {
    description->process(description, GetSamplePosition(), sample_count);
  }
  // Moved on last, so a callback made during an event or process is still answered with the start
  // of this block. It advances without a library as well.
  SetSampleClock(end);
}

// The copy is attached to the module type before CloneInto fills it. With no module type or a
// failed attach the result is null, and the unfinished copy is destroyed on return.
std::unique_ptr<ug_base> ug_plugin::Clone() {
  std::unique_ptr<ug_base> copy = CreateObject();
  if (module_type_ == nullptr || !module_type_->Attach(static_cast<ug_plugin&>(*copy))) {
    return nullptr;
  }
  CloneInto(*copy);
  return copy;
}

std::intptr_t ug_plugin::CopyFileName(std::int32_t index, std::intptr_t size, void* buffer) {
  StringConversion* text = FindText(index);
  const OvAudioMaster* master = GetAudioMaster();
  // The size comes from the library as a signed number; a negative one must be refused before the
  // cast below, which would turn it into a huge length. The answer is 0 on every path, so it does
  // not tell success from refusal.
  if (text == nullptr || size <= 0 || buffer == nullptr || master == nullptr) return 0;
  // Written in place by the application: the library may ask from the audio thread.
  master->GetApplication().CopyFullPath(text->text, text->extension,
                                        std::span(static_cast<char*>(buffer), static_cast<std::size_t>(size)));
  return 0;
}

std::intptr_t ug_plugin::HandleHostCallback(std::int32_t opcode, std::int32_t index,
                                            std::intptr_t value, void* ptr, float) {
  OvAudioMaster* master = GetAudioMaster();
  // Some opcodes carry a sample time in the pointer argument. It is converted up front for all of
  // them, but only the state and MIDI output requests use it.
  const auto time = static_cast<sample_clock>(reinterpret_cast<std::uintptr_t>(ptr));
  UPlug* const plug = GetPlug(index);
  switch (opcode) {
    case OVP_HOST_SET_STATE:
      // Unknown states and times already past are dropped: with the clock at 5000, a change for
      // 4990 is ignored and one for 5000 is taken.
      if (value >= ST_STOP && value <= ST_RUN && time >= GetSampleClock()) {
        SetPlugState(index, time, static_cast<state_type>(value));
      }
      return 0;
    case OVP_HOST_IS_CONNECTED:
      return plug != nullptr && plug->IsConnected() ? 1 : 0;
    // For this opcode the value argument holds the address of the characters.
    case OVP_HOST_SET_TEXT:
      if (StringConversion* text = FindText(index)) {
        StoreText(*text, reinterpret_cast<const char*>(value));
      }
      return 0;
    case OVP_HOST_CLOCK:
      return static_cast<std::intptr_t>(GetSampleClock());
    case OVP_HOST_MIDI_OUT:
      if (plug != nullptr && plug->GetDirection() != DR_IN) {
        if (midi_output* out = plug->GetMidiOutput()) {
          out->Write(midi_event{time, 0, static_cast<int>(value)});
          // The plugs fed by this output are resumed after the write, so the event is already in
          // the ring when they run.
          plug->ResumeDestinations();
        }
      }
      return 0;
    case OVP_HOST_AUDIO_INPUTS:
      return GetAudioInputCount();
    case OVP_HOST_AUDIO_OUTPUTS:
      return GetAudioOutputCount();
    case OVP_HOST_SAMPLE_PTR:
      if (plug == nullptr || plug->GetDatatype() != PT_AUDIO) return 0;
      return reinterpret_cast<std::intptr_t>(plug->GetSamplePtr());
    case OVP_HOST_BUFFER_START:
      return master != nullptr ? static_cast<std::intptr_t>(master->GetLastGridPoint()) : 0;
    case OVP_HOST_TIME_INFO:
      return master != nullptr
                 ? reinterpret_cast<std::intptr_t>(master->GetTimeInfo(static_cast<std::int32_t>(value)))
                 : 0;
    case OVP_HOST_SLEEP:
      if (master == nullptr) return 0;
      Suspend();
      return 1;
    case OVP_HOST_ORIGINAL_RECORD:
    case OVP_HOST_NEXT_CLONE_RECORD: {
      if (ptr == nullptr) return 0;
      ug_base* other = opcode == OVP_HOST_ORIGINAL_RECORD ? GetOriginal() : GetNextClone();
      // No such object, or one that is not a ug_plugin, gives null here. The library then receives
      // a null record but still the answer 1, which only says that the pointer was written.
      auto* library_object = dynamic_cast<ug_plugin*>(other);
      *static_cast<plugin_description**>(ptr) =
          library_object != nullptr ? library_object->GetRecord() : nullptr;
      return 1;
    }
    case OVP_HOST_PLUG_COUNT:
      return GetPlugCount();
    case OVP_HOST_CALL_HOST: {
      if (ptr == nullptr || master == nullptr) return 0;
      // The request is a complete host call of its own, with its own opcode and arguments, and the
      // audio master's answer goes back unchanged.
      const auto& request = *static_cast<const ovp_host_request*>(ptr);
      return master->CallHost(request.opcode, request.index, request.value, request.ptr,
                              request.opt);
    }
    case OVP_HOST_FILE_NAME:
      return CopyFileName(index, value, ptr);
    default:
      return 0;
  }
}
