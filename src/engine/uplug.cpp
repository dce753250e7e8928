/*
 * Implements the plugs' storage, their connections and the values and state changes that travel
 * between them. CreateBuffer gives a plug its storage, and FillFromSource then copies a plain
 * value or points an audio or MIDI input at its source's data. SetState sends a change along the
 * connectors to the modules that read the plug. A value given as text is published first and taken
 * later: SetValueFromText stores it, HandOverPublishedValue posts a notice, and TakePublishedValue
 * puts it in place.
 */
#include "engine/uplug.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/connector.h"
#include "engine/engine_container.h"
#include "engine/input_array.h"
#include "engine/interface_object.h"
#include "engine/midi_buffers.h"
#include "engine/ov_audio_master.h"
#include "platform/os/numbers.h"
#include "engine/ug_base.h"
#include "engine/uparameter.h"
#include "engine/usamp_block.h"

namespace {

int FlagsOf(const InterfaceObject& declaration) {
  int flags = 0;
  if (declaration.TakesPartInPolyphony()) flags |= plug_flags::kPolyphonic;
  if ((declaration.GetFlags() & io_flags::kMultiInput) != 0) flags |= plug_flags::kMultiInput;
  return flags;
}

// These types are copied from plug to plug; MIDI and audio inputs refer to the source's data
// instead.
bool IsValueType(plug_datatype datatype) { return datatype != PT_MIDI && datatype != PT_AUDIO; }

}  // namespace

UPlug::UPlug(ug_base& owner, plug_direction direction, plug_datatype datatype, int flags,
             void* variable, float** buffer_member)
    : buffer_member_(buffer_member),
      owner_(&owner),
      value_ptr_(variable),
      direction_(direction),
      datatype_(datatype),
      flags_(flags) {}

UPlug::UPlug(ug_base& owner, const InterfaceObject& declaration)
    : UPlug(owner, declaration.GetDirection(), declaration.GetDatatype(), FlagsOf(declaration),
            declaration.GetVariable(), declaration.GetBufferMember()) {}

// A MIDI output starts on the shared null ring, so GetMidiOutput has something to return before
// CreateBuffer gives the plug its own.
UPlug::UPlug(ug_base& owner, plug_direction direction, plug_datatype datatype)
    : UPlug(owner, direction, datatype, 0,
            direction == DR_OUT && datatype == PT_MIDI ? &NullMidiOutput() : nullptr, nullptr) {}

// The model's buffer is the model's: the copy makes its own in CreateBuffers. A value the model
// has yet to take goes with its mark.
UPlug::UPlug(ug_base& owner, const UPlug& model)
    : UPlug(owner, model.direction_, model.datatype_, model.GetFlags() & ~plug_flags::kOwnsBuffer, nullptr,
            nullptr) {
  declaration_ = model.declaration_;
  published_sample_.store(model.published_sample_.load(std::memory_order_acquire), std::memory_order_relaxed);
}

UPlug::~UPlug() { RemoveAllConnectors(); }

UPlug* UPlug::GetParameterTarget() const { return nullptr; }

void UPlug::CreateBuffer() {
  // A second call would free a block that destinations still read; a multi-input keeps its array.
  if (HasFlag(plug_flags::kOwnsBuffer) || HasFlag(plug_flags::kMultiInput)) return;
  // Set for the plain value types too, although the switch makes nothing for them: their value
  // stays in the variable the plug was given.
  SetFlag(plug_flags::kOwnsBuffer);
  switch (datatype_) {
    case PT_TEXT: {
      auto& text = owned_buffer_.emplace<std::unique_ptr<std::string>>(std::make_unique<std::string>());
      value_ptr_ = text.get();
      break;
    }
    case PT_MIDI:
      if (direction_ == DR_IN) {
        value_ptr_ = owned_buffer_.emplace<std::unique_ptr<midi_input>>(std::make_unique<midi_input>()).get();
      } else {
        // As large as the engine's other rings (see ug_base::CreateBuffers).
        const OvAudioMaster* master = owner_->GetAudioMaster();
        const int capacity = master != nullptr ? master->GetMidiRoom() + 1 : midi_output::kDefaultCapacity;
        value_ptr_ = owned_buffer_.emplace<std::unique_ptr<midi_output>>(std::make_unique<midi_output>(capacity)).get();
      }
      break;
    case PT_AUDIO:
      if (direction_ == DR_OUT) {
        const OvAudioMaster* master = owner_->GetAudioMaster();
        if (master == nullptr) throw std::logic_error("sample block made before the module has an engine");
        block_ = owned_buffer_.emplace<std::unique_ptr<USampBlock>>(
            std::make_unique<USampBlock>(master->GetSubBlockSize())).get();
        value_ptr_ = block_;
      } else {
        // An audio input has no samples of its own. Its value slot holds the address of block_, a
        // USampBlock**, where an output's holds the USampBlock* itself; FillFromSource relies on
        // this difference.
        value_ptr_ = &block_;
      }
      break;
    default:
      break;
  }
}

USampBlock* UPlug::GetSampleBlock() const {
  // A multi-input has no single source block to answer with; its value pointer leads to an input
  // array.
  return HasFlag(plug_flags::kMultiInput) ? nullptr : block_;
}

float* UPlug::GetSamplePtr() const {
  USampBlock* block = GetSampleBlock();
  return block != nullptr ? block->GetData() : nullptr;
}

float UPlug::GetCurrentSample() const {
  const USampBlock* block = GetSampleBlock();
  return block != nullptr ? block->GetSample(owner_->GetSamplePosition()) : 0.0f;
}

const std::string* UPlug::GetText() const {
  return datatype_ == PT_TEXT ? static_cast<const std::string*>(value_ptr_) : nullptr;
}

midi_input* UPlug::GetMidiInput() const {
  // A multi-input is left out because its value pointer is a BaseInputArray, which the cast below
  // would misread.
  const bool reader = datatype_ == PT_MIDI && direction_ == DR_IN && !HasFlag(plug_flags::kMultiInput);
  return reader ? static_cast<midi_input*>(value_ptr_) : nullptr;
}

midi_output* UPlug::GetMidiOutput() const {
  return datatype_ == PT_MIDI && direction_ != DR_IN ? static_cast<midi_output*>(value_ptr_) : nullptr;
}

int UPlug::GetIndex() const { return owner_->IndexOfPlug(*this); }

bool UPlug::IsConnected() const {
  if (connectors_.empty()) return false;
  if (direction_ != DR_IN) return true;
  // An input fed by a fixed value has a connector and still counts as unconnected: a UParameter
  // source names its target, while a plain plug answers null.
  return connectors_.front()->GetSource().GetParameterTarget() == nullptr;
}

void UPlug::SetState(sample_clock time, state_type state) {
  // Repeating a running or stopped state sends nothing. ST_STATIC passes, since it reports a
  // change of value and can come many times in a row.
  if (state == state_ && state != ST_STATIC) return;
  // An audio plug that went static at time 480 drops a second ST_STATIC at 480 and sends one at
  // 481. Having run in between lets it through even at 480, and plugs of other types send each
  // one.
  if (datatype_ == PT_AUDIO && state == ST_STATIC && time == last_static_time_ && state_ != ST_RUN) {
    return;  // one single change per time
  }
  state_ = state;
  for (connector* c : connectors_) {
    // The list also holds connectors that end at this plug; only those that start here carry its
    // state onward.
    if (&c->GetSource() == this) c->GetDestination().GetOwner().QueuePlugState(time, *c, state);
  }
  if (state == ST_STATIC) {
    last_static_time_ = time;
    state_ = ST_STOP;  // the change has been sent; the value now holds
  } else {
    last_static_time_ = 0;
  }
}

// Where the text goes depends on the plug. An audio output publishes it for its own block; an
// input whose partner has a redirect passes it there; a connected input hands it to its source if
// that is a UParameter; an unconnected input gets a new UParameter in the container's IO module.
void UPlug::SetValueFromText(std::string_view text) {
  if (datatype_ == PT_MIDI) return;
  if (direction_ == DR_OUT) {
    if (datatype_ != PT_AUDIO || block_ == nullptr) return;
    // The number in the text is ten times the sample value: "5" is stored as 0.5.
    published_sample_.store(static_cast<float>(platform::os::ParseDouble(text) * 0.1), std::memory_order_release);
    HandOverPublishedValue();
    return;
  }
  if (partner_ != nullptr && partner_->redirect_ != nullptr) {
    partner_->redirect_->SetValueFromText(text);
    return;
  }
  if (!connectors_.empty()) {
    if (auto* parameter = dynamic_cast<UParameter*>(&connectors_.front()->GetSource())) {
      parameter->PublishFromText(text);
      parameter->HandOverPublishedValue();
    }
    // An input fed by another module's output keeps that signal, and the text is dropped.
    return;
  }
  // A plug outside any container has no IO module to hold its fixed value.
  EngineContainer* parent = owner_->GetParent();
  if (parent == nullptr) return;
  ug_base& io_module = parent->GetIOModule();
  // The parameter takes the text in its constructor, so nothing needs publishing, and the IO
  // module takes over its ownership.
  UPlug& parameter = io_module.AddPlug(std::make_unique<UParameter>(io_module, text, *this));
  parent->Connect(parameter, *this);
}

// The value must be published before this call, because the audio thread may handle the notice as
// soon as it is posted.
void UPlug::HandOverPublishedValue() {
  SetFlag(plug_flags::kValueFromText);
  if (owner_->GetAudioMaster() == nullptr) {
    TakePublishedValue();  // no audio thread reads it
  } else {
    owner_->PostUiNotify(1, 0);
  }
}

// Reads whatever was published last, so several changes before one take fill the block once, with
// the newest. Plugs other than audio outputs with a block are left as they are.
void UPlug::TakePublishedValue() {
  if (direction_ == DR_OUT && datatype_ == PT_AUDIO && block_ != nullptr) {
    block_->Fill(published_sample_.load(std::memory_order_acquire));
  }
}

void UPlug::ResumeDestinations() {
  for (connector* c : connectors_) {
    if (&c->GetSource() != this) continue;
    ug_base& reader = c->GetDestination().GetOwner();
    // A module asleep with its voice stays out until the voice wakes.
    if (!reader.HasFlag(ug_flags::kAsleep)) reader.Resume();
  }
}

int UPlug::GetValueWord() const {
  if (value_ptr_ == nullptr) return 0;
  switch (datatype_) {
    case PT_ENUM: return *static_cast<const short*>(value_ptr_);
    case PT_BOOL: return *static_cast<const unsigned char*>(value_ptr_);
    case PT_FLOAT: {
      int bits = 0;
      // The float's bits are carried over unconverted: 1.0f gives 0x3F800000, not 1. Types without
      // a case here, doubles and texts among them, give 0.
      std::memcpy(&bits, value_ptr_, sizeof bits);
      return bits;
    }
    default: return 0;
  }
}

void UPlug::CopyValueFrom(const UPlug& source) {
  // Plugs of different types would read or write past the smaller variable.
  if (value_ptr_ == nullptr || source.value_ptr_ == nullptr || datatype_ != source.datatype_) return;
  switch (datatype_) {
    case PT_ENUM: *static_cast<short*>(value_ptr_) = *static_cast<const short*>(source.value_ptr_); break;
    case PT_TEXT:
      *static_cast<std::string*>(value_ptr_) = *static_cast<const std::string*>(source.value_ptr_);
      break;
    case PT_DOUBLE: *static_cast<double*>(value_ptr_) = *static_cast<const double*>(source.value_ptr_); break;
    case PT_BOOL: *static_cast<bool*>(value_ptr_) = *static_cast<const bool*>(source.value_ptr_); break;
    case PT_FLOAT: *static_cast<float*>(value_ptr_) = *static_cast<const float*>(source.value_ptr_); break;
    default: break;
  }
}

void UPlug::FillFromSource(const UPlug& source) {
  if (datatype_ != source.datatype_ || HasFlag(plug_flags::kMultiInput)) return;
  if (IsValueType(datatype_)) {
    CopyValueFrom(source);
  } else if (datatype_ == PT_AUDIO) {
    // The input shares the source's block rather than copying it, so it sees new samples without
    // further calls; the pointer is null when the source has no block.
    block_ = source.GetSampleBlock();
    // Before CreateBuffer the value slot is the module's own USampBlock* holder.
    if (value_ptr_ != nullptr && value_ptr_ != &block_) *static_cast<USampBlock**>(value_ptr_) = block_;
  } else if (midi_input* reader = GetMidiInput(); reader != nullptr && reader != &NullMidiInput()) {
    // The null reader was ruled out above because it is shared: a source set on it would show at
    // every plug that points to it.
    reader->SetSource(source.GetMidiOutput());
  }
}

void UPlug::AddConnector(connector& added) { connectors_.push_back(&added); }

void UPlug::RemoveConnector(connector& removed) {
  const auto found = std::find(connectors_.begin(), connectors_.end(), &removed);
  // A connector that is not in the list, such as one removed before, changes nothing.
  if (found == connectors_.end()) return;
  connectors_.erase(found);
  if (HasFlag(plug_flags::kMultiInput) && &removed.GetDestination() == this && value_ptr_ != nullptr) {
    // The array keeps its own record of each input, which would otherwise outlive the connector.
    static_cast<BaseInputArray*>(value_ptr_)->RemoveInput(removed);
  }
  // Queued state changes carry a pointer to the connector, so they have to go before it is freed.
  owner_->RemoveStateChanges(&removed);
}

// The loop counts on each connector's destructor to take it out of connectors_; otherwise it would
// not end. The list shrinks during each delete, so no iterator or index is kept across it.
void UPlug::RemoveAllConnectors() {
  while (!connectors_.empty()) delete connectors_.back();
}
