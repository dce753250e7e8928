// One voice of a container: the modules that play one note. Voice 0 holds every module of the
// container; the further voices hold clones of voice 0's per-voice modules (or, for a drum
// trigger, the modules of one drum). The voice forwards note events to its note source.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine_types.h"

class EngineContainer;
class OvAudioMaster;
class ug_base;
class ug_container;

// The clones made while one voice is built, by the voice 0 module they copy.
class CUGLookupList {
 public:
  void Add(const ug_base& original, ug_base& clone) { clones_[&original] = &clone; }
  // A module that is not per-voice stands for itself; a per-voice one for its clone (null when
  // none was made).
  ug_base* FindClone(ug_base& module) const;

 private:
  std::unordered_map<const ug_base*, ug_base*> clones_;
};

class Voice {
 public:
  // The release time of a held note.
  static constexpr sample_clock kHeld = std::numeric_limits<sample_clock>::max();
  // The note of a voice that never played (or whose note was forgotten): no MIDI note has it.
  static constexpr int kNoNote = -1;

  explicit Voice(int index) : index_(index) {}
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  // Takes the module. The first voice-driving note source to join becomes the voice's; a second
  // one shows a message and asks the engine to stop, and the build goes on.
  ug_base& AddModule(std::unique_ptr<ug_base> module);
  std::unique_ptr<ug_base> TakeModule(const ug_base& module);
  int GetModuleCount() const { return static_cast<int>(modules_.size()); }
  ug_base& GetModule(int index) const { return *modules_[static_cast<std::size_t>(index)]; }
  // Ascending sort order, the later of two equal orders first: fed modules open before their
  // sources.
  void SortByOrder();
  ug_base* FindIOModule() const;

  // --- Notes (audio thread) ---
  // detail goes to the note source in the note-on event's stamp.
  void Start(sample_clock time, int channel, int note, int velocity, std::uint64_t detail = 0);
  void Release(sample_clock time, int channel, int note);
  void Cut(sample_clock time, int channel, int note, int velocity);
  // Puts the per-voice modules (not the note source) to sleep, unless the note is held.
  void Sleep();
  // The per-voice modules run again from the frame of time, not from where the slice begins, so
  // that what a note plays does not depend on the host's blocks.
  void Wake(sample_clock time);

  void Open(OvAudioMaster& master);
  void Close();
  // Schedules the program change at the slice's end in every module whose target is container.
  void SendProgramChange(const EngineContainer& container, int program);

  // --- Building (window thread; BuildFrom also on the audio thread for a voice added to play) ---
  // On voice 0: marks the per-voice modules, inserts voice adders and the voice monitor, or lets
  // a drum trigger number its voices.
  void AnalysePolyphony(ug_container& container);
  // A monitor fed by every audio output through which the voice's sound leaves it.
  void InsertVoiceMonitor(ug_container& container);
  // Clones voice 0's per-voice modules into this voice and connects them like their models.
  void BuildFrom(Voice& model);
  void CloneModules(Voice& model, CUGLookupList& clones);
  void CloneConnections(Voice& model, CUGLookupList& clones);

  ug_base* GetNoteSource() const { return note_source_; }
  void SetNoteSource(ug_base* note_source) { note_source_ = note_source; }
  sample_clock GetReleaseTime() const { return release_time_; }
  sample_clock GetStartTime() const { return start_time_; }
  int GetChannel() const { return channel_; }
  int GetNote() const { return note_; }
  void SetNote(int note) { note_ = static_cast<short>(note); }
  bool IsCut() const { return cut_; }
  bool IsHeld() const { return release_time_ == kHeld; }
  bool IsPedalHeld() const { return pedal_held_; }
  void SetPedalHeld(bool held) { pedal_held_ = held; }
  int GetIndex() const { return index_; }
  bool IsAsleep() const { return asleep_; }
  bool IsOpen() const { return open_; }

 private:
  void SendToNoteSource(sample_clock time, int type, int channel, int note, int velocity, std::uint64_t detail = 0);

  std::vector<std::unique_ptr<ug_base>> modules_;
  ug_base* note_source_ = nullptr;
  sample_clock release_time_ = 0;
  sample_clock start_time_ = 0;
  short channel_ = -1;  // none until the voice plays
  short note_ = kNoNote;
  bool cut_ = false;
  int index_;
  bool asleep_ = false;
  bool open_ = false;
  bool pedal_held_ = false;
  OvAudioMaster* master_ = nullptr;
};
