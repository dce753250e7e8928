// An engine plug: one pin or setting of a module while the engine runs. Audio travels in sample
// blocks that destinations read in place, MIDI in rings that each destination reads with its
// own reader, other values in the module's own variable, copied on each change. A plug also
// carries the stream state of its value.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/engine_types.h"

class ug_base;
class connector;
class InterfaceObject;
class USampBlock;
class midi_input;
class midi_output;

class UPlug {
 public:
  static constexpr sample_clock kNeverStatic = ~sample_clock{0};

  UPlug(ug_base& owner, const InterfaceObject& declaration);
  // A plug without a declaration (spare and auto-duplicated plugs); a MIDI output gets the
  // shared null ring as its variable.
  UPlug(ug_base& owner, plug_direction direction, plug_datatype datatype);
  // A plug like another module's, for voice clones: direction, data type, plug flags and
  // declaration.
  UPlug(ug_base& owner, const UPlug& model);
  virtual ~UPlug();
  UPlug(const UPlug&) = delete;
  UPlug& operator=(const UPlug&) = delete;

  // A UParameter answers the input it feeds; every other plug null.
  virtual UPlug* GetParameterTarget() const;
  // Makes the buffer the plug owns: a text, a MIDI reader or ring, or an output's sample block.
  virtual void CreateBuffer();

  ug_base& GetOwner() const { return *owner_; }
  plug_direction GetDirection() const { return direction_; }
  plug_datatype GetDatatype() const { return datatype_; }
  bool IsOutput() const { return direction_ == DR_OUT; }
  int GetFlags() const { return flags_.load(std::memory_order_acquire); }
  bool HasFlag(int flag) const { return (GetFlags() & flag) != 0; }
  void SetFlag(int flag) { flags_.fetch_or(flag, std::memory_order_acq_rel); }
  void ClearFlag(int flag) { flags_.fetch_and(~flag, std::memory_order_acq_rel); }
  state_type GetState() const { return state_; }
  void SetStateOnly(state_type state) { state_ = state; }  // the receiver's side of a change
  sample_clock GetLastStaticTime() const { return last_static_time_; }
  float** GetBufferMember() const { return buffer_member_; }
  void* GetValuePtr() const { return value_ptr_; }
  // The index of the owner's declaration the plug was made for; -1 for a plug of no declaration
  // (a fixed value, a container wall made by the engine).
  int GetDeclarationIndex() const { return declaration_; }
  void SetDeclarationIndex(int declaration) { declaration_ = declaration; }

  UPlug* GetPassThroughPartner() const { return partner_; }
  void SetPassThroughPartner(UPlug* partner) { partner_ = partner; }
  UPlug* GetRedirectTarget() const { return redirect_; }
  void SetRedirectTarget(UPlug* target) { redirect_ = target; }

  // An output's own block; null for a multi-input; any other plug the source's block it holds.
  USampBlock* GetSampleBlock() const;
  float* GetSamplePtr() const;         // null without a block
  float GetCurrentSample() const;      // at the owner's current position; 0 without a block
  // The text, reader, ring or value behind the plug by its data type (null when it has none).
  const std::string* GetText() const;
  midi_input* GetMidiInput() const;
  midi_output* GetMidiOutput() const;

  int GetIndex() const;  // std::invalid_argument when the owner does not hold the plug
  bool HasConnectors() const { return !connectors_.empty(); }
  // False without connectors and for an input whose source is a fixed value (a UParameter).
  bool IsConnected() const;
  const std::vector<connector*>& GetConnectors() const { return connectors_; }

  // Tells every destination that the value started streaming, changed once, or stopped.
  void SetState(sample_clock time, state_type state);
  // Window thread or engine build: the value given as text (see the plug's data type). A fixed
  // value or an output's own value is published for the audio thread, which takes it at the
  // holder's next panel notice (at once while the engine is built, and here without an engine).
  void SetValueFromText(std::string_view text);
  // Audio thread, at a panel notice for a plug marked kValueFromText: the value last published
  // into what the plug's readers read (an audio output's own block here).
  virtual void TakePublishedValue();
  // Brings suspended readers back; called after writing to an output ring.
  void ResumeDestinations();

  // The value word that a state change carries: a 16-bit list value sign-extended, a byte, the
  // bits of a float; 0 for the other types (receivers read text and doubles themselves).
  int GetValueWord() const;
  // Copies the source's current value into this plug's variable, for plugs of one value type;
  // audio, MIDI and differing data types copy nothing.
  void CopyValueFrom(const UPlug& source);
  // What a new connection from source does to this plug: the value copied, or the source's
  // block or ring taken.
  void FillFromSource(const UPlug& source);

  void AddConnector(connector& added);
  void RemoveConnector(connector& removed);
  void RemoveAllConnectors();
  // Moves every connection of the plug to its redirect target (the container's wall dissolved).
  void RewireToRedirectTarget();

 protected:
  void SetValuePtr(void* value) { value_ptr_ = value; }
  void SetOwnBlock(USampBlock* block) { block_ = block; }

 private:
  UPlug(ug_base& owner, plug_direction direction, plug_datatype datatype, int flags,
        void* variable, float** buffer_member);
  // Marks a published value and tells the holder, or takes it now without an engine.
  void HandOverPublishedValue();

  float** buffer_member_;
  ug_base* owner_;
  void* value_ptr_;
  plug_direction direction_;
  plug_datatype datatype_;
  int declaration_ = -1;
  UPlug* partner_ = nullptr;
  std::atomic<int> flags_;  // kValueFromText is set from the window thread
  UPlug* redirect_ = nullptr;
  std::vector<connector*> connectors_;
  std::variant<std::monostate, std::unique_ptr<std::string>, std::unique_ptr<midi_input>,
               std::unique_ptr<midi_output>, std::unique_ptr<USampBlock>>
      owned_buffer_;
  // An output's own block, or an audio input's held block (owned by its source).
  USampBlock* block_ = nullptr;
  state_type state_ = ST_STOP;
  sample_clock last_static_time_ = kNeverStatic;
  // An audio output's own value, published by the window thread.
  std::atomic<float> published_sample_{0.0f};
};
