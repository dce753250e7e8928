// Threaded rounds on a copy of the built library. Every program change and value is logged with
// the host's clock before and after its call, so that the check knows which programs each value
// may belong to: those current at some moment of its call.
#include "plugin/effect/outside_thread_drive.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/effect/outside_drive_model.h"

namespace outside_host {
namespace {

using Tick = std::int64_t;

struct Change {
  Tick start, end;
  int program;
  int block = -1;  // the audio thread's block that carried it, or -1 for effSetProgram
};

// A value set: by the host, or a bound controller in a block.
struct Value {
  Tick start, end;
  int slot;
  float value;
  int program = -1;  // of the change before it in its own block (a controller), or -1
  int block = -1;
};

class Log {
 public:
  Tick Now() { return clock_.fetch_add(1); }
  void Add(const Change& change) {
    const std::lock_guard lock(mutex_);
    changes_.push_back(change);
  }
  void Add(const Value& value) {
    const std::lock_guard lock(mutex_);
    values_.push_back(value);
  }
  // The programs current at some moment of [start, end], leaving out the later changes of the
  // value's own block. A controller after a change of its block belongs to that change's program,
  // or to that of an effSetProgram that overlapped the block: the host cannot tell at which frame
  // the call fell, and the plug-in may place it between the change and the controller.
  std::set<int> Possible(const Value& value) const {
    if (value.program >= 0) {
      std::set<int> programs{value.program};
      for (const Change& c : changes_) {
        if (c.block < 0 && c.start < value.end && c.end > value.start) programs.insert(c.program);
      }
      return programs;
    }
    Tick latest_start_before = 0;  // the first program's pseudo-change at tick 0
    for (const Change& c : changes_) {
      if (c.end < value.start && !(c.block >= 0 && c.block == value.block)) latest_start_before = std::max(latest_start_before, c.start);
    }
    std::set<int> programs;
    if (latest_start_before == 0) programs.insert(0);
    for (const Change& c : changes_) {
      if (c.block >= 0 && c.block == value.block) continue;
      if (c.start < value.end && c.end >= latest_start_before) programs.insert(c.program);
    }
    return programs;
  }
  // What the bank may hold for the slot in the program: a value possible there that no later
  // value surely there replaced, or the first value when none surely there was set.
  std::vector<float> Allowed(int slot, int program, float initial) {
    if (possible_.size() != values_.size()) {
      possible_.clear();
      for (const Value& v : values_) possible_.push_back(Possible(v));
    }
    std::vector<std::size_t> possible;
    Tick latest_sure = -1;
    for (std::size_t i = 0; i < values_.size(); ++i) {
      if (values_[i].slot != slot || possible_[i].count(program) == 0) continue;
      possible.push_back(i);
      if (possible_[i].size() == 1) latest_sure = std::max(latest_sure, values_[i].start);
    }
    std::vector<float> allowed;
    if (latest_sure < 0) allowed.push_back(initial);
    for (std::size_t i : possible) {
      if (latest_sure <= values_[i].end) allowed.push_back(values_[i].value);
    }
    return allowed;
  }
  // Where the values equal to the one read came from, and what the host expected instead.
  std::string Explain(int slot, int program, float got) {
    if (possible_.size() != values_.size()) {
      possible_.clear();
      for (const Value& v : values_) possible_.push_back(Possible(v));
    }
    std::ostringstream out;
    const auto describe = [&](std::size_t i) {
      const Value& v = values_[i];
      out << "\n      " << v.value << " at ticks " << v.start << "-" << v.end << (v.block >= 0 ? " (controller, block " : " (host")
          << (v.block >= 0 ? std::to_string(v.block) : "") << ") possible in {";
      for (int q : possible_[i]) out << q << " ";
      out << "}";
    };
    out << "\n    values equal to what the bank holds:";
    for (std::size_t i = 0; i < values_.size(); ++i) {
      if (values_[i].slot == slot && std::fabs(values_[i].value - got) <= kReadTolerance) describe(i);
    }
    out << "\n    the last values possible in program " << program << ":";
    std::vector<std::size_t> mine;
    for (std::size_t i = 0; i < values_.size(); ++i) {
      if (values_[i].slot == slot && possible_[i].count(program) != 0) mine.push_back(i);
    }
    for (std::size_t k = mine.size() > 4 ? mine.size() - 4 : 0; k < mine.size(); ++k) describe(mine[k]);
    out << "\n    the changes around the last:";
    const Tick around = mine.empty() ? 0 : values_[mine.back()].start;
    for (const Change& c : changes_) {
      if (c.end > around - 60 && c.start < around + 60) {
        out << "\n      to " << c.program << " at ticks " << c.start << "-" << c.end
            << (c.block >= 0 ? " (MIDI, block " + std::to_string(c.block) + ")" : " (effSetProgram)");
      }
    }
    return out.str();
  }
  std::size_t Changes() const { return changes_.size(); }
  std::size_t Values() const { return values_.size(); }
  // The round's changes, values and blocks by the tick each began at, for a wrong round.
  std::string Trace(const std::vector<std::pair<Tick, std::string>>& blocks) const {
    std::vector<std::pair<Tick, std::string>> lines = blocks;
    for (const Change& c : changes_) {
      lines.emplace_back(c.start, std::to_string(c.start) + "-" + std::to_string(c.end) + " program " + std::to_string(c.program) +
                                      (c.block >= 0 ? " (MIDI, block " + std::to_string(c.block) + ")" : " (effSetProgram, window)"));
    }
    for (const Value& v : values_) {
      std::ostringstream line;
      line << v.start << "-" << v.end << " slot " << v.slot << " = " << v.value;
      if (v.block >= 0) {
        line << " (controller, block " << v.block << ", after its block's change to " << v.program << ")";
      } else {
        line << " (setParameter, surface)";
      }
      line << " possible in {";
      for (int q : Possible(v)) line << q << " ";
      line << "}";
      lines.emplace_back(v.start, line.str());
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& line : lines) out += "  " + line.second + "\n";
    return out;
  }

 private:
  std::atomic<Tick> clock_{1};
  std::mutex mutex_;
  std::vector<Change> changes_;
  std::vector<Value> values_;
  std::vector<std::set<int>> possible_;  // of each value, once the round has ended
};

class Round {
 public:
  Round(const RawLibrary& library, const ThreadOptions& options, unsigned seed)
      : library_(library), options_(options), seed_(seed), effect_(library, 512) {
    slots_ = SlotParameters(effect_, options.controls);
    effect_.answer = [this](VstInt32 opcode, VstInt32 index, float, void*) {
      if (opcode == audioMasterUpdateDisplay) effect_.Dispatch(effEditIdle);  // as Ardour 7 answers it
      if (opcode == audioMasterAutomate) effect_.Get(index);
    };
    effect_.Resume();
  }

  // "" when the round agreed with the host's rules, else the first disagreement.
  std::string Run() {
    std::thread window([this] { Window(); });
    std::thread surface([this] { Surface(); });
    Audio();
    done_ = true;
    window.join();
    surface.join();
    Settle(effect_);
    return Check();
  }
  std::string Trace() const { return log_.Trace(blocks_); }
  std::string Counts() {
    std::ostringstream out;
    out << log_.Changes() << " program changes, " << log_.Values() << " values (" << surface_calls_ << " host's), "
        << window_calls_ << " window calls";
    return out.str();
  }

 private:
  void Audio() {
    std::mt19937 random(seed_);
    // The others' calls counted as the last block ended: one made since then, even before this
    // block's events are made, counts (on free cores the surface answers a block at once).
    long window_seen = 0, surface_seen = 0;
    for (int b = 0; b < options_.blocks; ++b) {
      const VstInt32 frames = b % 2 == 0 ? 64 : 1 + static_cast<VstInt32>(random() % 512);
      std::vector<BlockEvent> events;
      if (options_.midi_programs && random() % 4 == 0) {
        events.push_back({true, static_cast<int>(random() % static_cast<unsigned>(frames)), static_cast<int>(random() % kPrograms)});
      }
      for (int n = static_cast<int>(random() % 3); n > 0; --n) {
        events.push_back({false, static_cast<int>(random() % static_cast<unsigned>(frames)),
                          static_cast<int>(random() % kBoundControls), static_cast<int>(random() % 128)});
      }
      std::vector<MidiEvent> midi = ToMidi(events);
      if (random() % 4 == 0) {
        const auto key = static_cast<unsigned char>(48 + random() % 24);
        midi.push_back({static_cast<VstInt32>(random() % static_cast<unsigned>(frames)), 0x90, key, 100});
        midi.push_back({frames - 1, 0x80, key, 0});
      }
      std::stable_sort(midi.begin(), midi.end(), [](const MidiEvent& a, const MidiEvent& c) { return a.frame < c.frame; });
      // As a real audio thread leaves the others time: each makes a call between two blocks.
      for (int spin = 0; spin < 100000 && (window_calls_ == window_seen || surface_calls_ == surface_seen); ++spin) {
        std::this_thread::yield();
      }
      const Tick start = log_.Now();
      effect_.Block(frames, midi);
      const Tick end = log_.Now();
      window_seen = window_calls_, surface_seen = surface_calls_;
      ++blocks_run_;
      if (trace_ && !events.empty()) {
        blocks_.emplace_back(start, std::to_string(start) + "-" + std::to_string(end) + " audio block " + std::to_string(b) + " of " +
                                        std::to_string(frames) + " frames: " + DescribeEvents(events));
      }
      for (const BlockEvent& e : events) {
        if (e.program_change) log_.Add(Change{start, end, e.number, b});
      }
      for (const BlockEvent& e : events) {
        if (e.program_change) continue;
        // The last change of the block at or before the controller's frame, if any.
        int program = -1, at = -1;
        for (const BlockEvent& c : events) {
          if (c.program_change && c.frame <= e.frame && c.frame >= at) program = c.number, at = c.frame;
        }
        log_.Add(Value{start, end, e.number, static_cast<float>(e.value) / 127.0f, program, b});
      }
    }
  }
  void Window() {
    std::mt19937 random(seed_ * 7 + 1);
    long block_seen = -1;
    while (!done_) {
      // A few calls a block, as a window's timer makes them against a fast audio thread.
      if (window_calls_ % 3 == 0) AwaitBlockAfter(block_seen);
      ++window_calls_;
      switch (random() % 8) {
        case 0: effect_.Dispatch(effEditIdle); break;
        case 1: effect_.Dispatch(effIdle); break;
        case 2: effect_.Get(slots_[random() % slots_.size()]); break;
        case 3: effect_.Program(); break;
        case 4: effect_.Chunk(random() % 2 == 0); break;
        case 5:
          if (options_.window_programs && random() % 4 == 0) {
            const int program = static_cast<int>(random() % kPrograms);
            const Tick start = log_.Now();
            effect_.Dispatch(effSetProgram, 0, program);
            log_.Add(Change{start, log_.Now(), program});
          }
          break;
        default: std::this_thread::yield(); break;
      }
    }
  }
  void Surface() {
    std::mt19937 random(seed_ * 13 + 5);
    long block_seen = -1;
    while (!done_) {
      AwaitBlockAfter(block_seen);
      const int slot = static_cast<int>(random() % static_cast<unsigned>(options_.controls));
      const float value = (static_cast<float>(random() % 1024) + 0.25f) / 1024.0f;
      const Tick start = log_.Now();
      effect_.Set(slots_[static_cast<std::size_t>(slot)], value);
      log_.Add(Value{start, log_.Now(), slot, value});
      ++surface_calls_;
    }
  }

  void AwaitBlockAfter(long& seen) {
    while (!done_ && blocks_run_ == seen) std::this_thread::yield();
    seen = blocks_run_;
  }

  std::string Check() {
    std::ostringstream out;
    const int program = effect_.Program();
    const int heard = static_cast<int>(std::lround(effect_.Last(options_.heard) * 16.0f));
    if (program != heard) {
      out << "effGetProgram = " << program << ", the patch plays program " << heard;
      return out.str();
    }
    std::vector<float> read;
    for (int slot : slots_) read.push_back(effect_.Get(slot));
    if (std::string sound = SoundDisagreement(effect_, options_.heard, options_.controls, read); !sound.empty()) {
      std::string explained;
      for (int slot = 0; slot < options_.heard; ++slot) {
        if (std::fabs(effect_.Last(slot) - read[static_cast<std::size_t>(slot)]) > kSoundTolerance) {
          explained += "\n  read " + std::to_string(read[static_cast<std::size_t>(slot)]) + log_.Explain(slot, program, read[static_cast<std::size_t>(slot)]);
          explained += "\n  heard " + std::to_string(effect_.Last(slot)) + log_.Explain(slot, program, effect_.Last(slot));
          break;
        }
      }
      return "getParameter against the sound in program " + std::to_string(program) + ": " + sound + explained;
    }
    RawInstance reader(library_, 512);
    reader.Resume();
    reader.Restore(effect_.Chunk(false), false);
    const std::vector<int> slots = SlotParameters(reader, options_.controls);
    if (reader.Program() != program) reader.Dispatch(effSetProgram, 0, program);
    Settle(reader);
    if (std::string sound = SoundDisagreement(reader, options_.heard, options_.controls, read); !sound.empty()) {
      return "the bank in a new instance, program " + std::to_string(program) + ", against the first's reads: " + sound;
    }
    for (int q = 0; q < kPrograms; ++q) {
      reader.Dispatch(effSetProgram, 0, q);
      for (std::size_t slot = 0; slot + 1 < slots.size(); ++slot) {
        const float got = reader.Get(slots[slot]);
        const std::vector<float> allowed = log_.Allowed(static_cast<int>(slot), q, InitialValue(static_cast<int>(slot), q));
        const bool fits = std::any_of(allowed.begin(), allowed.end(), [got](float v) { return std::fabs(v - got) <= kReadTolerance; });
        if (!fits) {
          out << "the bank's program " << q << " holds " << got << " for slot " << slot << ", none of the " << allowed.size()
              << " values the host may have left there" << log_.Explain(static_cast<int>(slot), q, got);
          return out.str();
        }
      }
    }
    return {};
  }

  const RawLibrary& library_;
  const ThreadOptions& options_;
  unsigned seed_;
  RawInstance effect_;
  std::vector<int> slots_;
  Log log_;
  std::atomic<bool> done_{false};
  std::atomic<long> window_calls_{0};
  std::atomic<long> surface_calls_{0};
  std::atomic<long> blocks_run_{0};
  const bool trace_ = std::getenv("OV_THREAD_TRACE") != nullptr;
  std::vector<std::pair<Tick, std::string>> blocks_;  // the blocks with events, when traced
};

}  // namespace

int RunThreads(const RawLibrary& library, const ThreadOptions& options) {
  int wrong = 0;
  // OV_THREAD_ROUND=<r> runs that round alone; OV_THREAD_TRACE prints a wrong round's log to stderr.
  const char* only = std::getenv("OV_THREAD_ROUND");
  for (int r = 0; r < options.rounds; ++r) {
    if (only != nullptr && r != std::atoi(only)) continue;
    Round round(library, options, options.seed * 1000 + static_cast<unsigned>(r));
    const std::string fault = round.Run();
    if (!fault.empty()) {
      ++wrong;
      std::printf("round %d (seed %u): %s (%s)\n", r, options.seed, fault.c_str(), round.Counts().c_str());
      std::fflush(stdout);
      if (std::getenv("OV_THREAD_TRACE") != nullptr) {
        std::fprintf(stderr, "round %d (seed %u): %s\n%s", r, options.seed, fault.c_str(), round.Trace().c_str());
      }
    } else if (r == 0) {
      std::printf("round 0: %s\n", round.Counts().c_str());
    }
  }
  std::printf("threads: seed %u, %d rounds of %d blocks, %d wrong\n", options.seed, options.rounds, options.blocks, wrong);
  return wrong;
}

}  // namespace outside_host
