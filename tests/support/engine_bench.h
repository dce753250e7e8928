// The engine test bench: builds an engine from engine modules in code, drives their inputs,
// runs it through the audio master as a host would, and records what comes out.
//
//   EngineBench bench({.sample_rate = 48000.0f, .host_block_size = 128});
//   auto& amp = bench.Add<ug_amplifier>();              // DeclarePlugs decides its plugs
//   bench.SetFixed(amp, "Gain", "10");                  // a fixed value, as text (volts)
//   bench.FeedSine(amp, "Signal", 1000.0, 0.5);         // or FeedConstant, FeedBuffer, FeedSignal
//   AudioProbe& out = bench.Capture(amp, "Output");
//   bench.Run(48000);                                   // host blocks of 128, then the rest
//   EXPECT_NEAR(MeasureFrequency(out.From(4800), bench.GetSampleRate()), 1000.0, 0.5);
//   EXPECT_EQ(out.GetStates().front().state, ST_RUN);
//
// Build the whole patch first: modules, connections, fixed values, feeds and probes. The first
// Run (or Start) gives every module its sort order from the connections (a source runs before
// what it feeds, probes last), opens the modules and starts the engine; adding modules after
// that is an error. Values are in sample units (1.0 = 10 V) except the fixed-value texts, which
// are the document's own (volts for audio inputs). Plugs are named by their declaration's name
// or by plug index (use indexes for auto-duplicated plugs, which AddFromDocument makes from
// document plugs). Between runs, ConstantFeed::SetAt changes a value at an exact sample and
// MidiFeed::Send queues MIDI. A probe's states are those its output announced, with their times.
// Measurements: support/signal_measure.h. There are no voices: modules run as a single voice.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "support/bench_modules.h"
#include "support/fake_application.h"
#include "support/test_container.h"

namespace engine_test {

struct BenchConfig {
  float sample_rate = 44100.0f;
  // The host's block size; the engine's sub-block size follows from it as in a plug-in.
  int host_block_size = 128;
};

// Names a plug of a module: its declaration's name, or its index. Implicit, so that calls read
// bench.Connect(osc, "Audio Out", filter, 0).
class PlugRef {
 public:
  PlugRef(const char* name) : name_(name) {}
  PlugRef(std::string_view name) : name_(name) {}
  PlugRef(int index) : index_(index) {}
  UPlug& Resolve(ug_base& module) const;  // std::invalid_argument when the module has no such plug

 private:
  std::string name_;
  int index_ = -1;
};

class EngineBench {
 public:
  explicit EngineBench(BenchConfig config = {});
  // With an application of the test's own (one that is also what a module looks for in its
  // application, say); its sample rate is set from the config.
  EngineBench(BenchConfig config, std::unique_ptr<FakeApplication> application);
  ~EngineBench();
  EngineBench(const EngineBench&) = delete;
  EngineBench& operator=(const EngineBench&) = delete;

  // --- Building ---
  // A module with its declared plugs (the spare ones left out) and buffers.
  template <class Module, class... Args>
  Module& Add(Args&&... args) {
    RefuseAfterStart();
    return root_->Add<Module>(0, std::forward<Args>(args)...);
  }
  // A module made elsewhere (by its module type, say), with its declared plugs and buffers.
  ug_base& AddMade(std::unique_ptr<ug_base> module) {
    RefuseAfterStart();
    ug_base& added = *module;
    root_->AddChild(std::move(module), 0);
    added.BuildDeclaredPlugs();
    added.CreateBuffers();
    return added;
  }
  // A module whose plugs come from a document (auto-duplicated and spare plugs, say); the bench
  // keeps the document, named title.
  template <class Module, class... Args>
  Module& AddFromDocument(std::string title, std::vector<DocumentPlugView> plugs, Args&&... args) {
    auto module = std::make_unique<Module>(std::forward<Args>(args)...);
    Module& added = *module;
    Adopt(std::move(module), std::move(title), std::move(plugs));
    return added;
  }
  // A module made elsewhere whose plugs come from a document, as AddFromDocument.
  ug_base& AddMadeFromDocument(std::unique_ptr<ug_base> module, std::string title,
                               std::vector<DocumentPlugView> plugs) {
    ug_base& added = *module;
    Adopt(std::move(module), std::move(title), std::move(plugs));
    return added;
  }
  // A module with its declared plugs (the spare ones left out) and a document of its own, named
  // title, as modules need that ask for panel refreshes or read their document.
  template <class Module, class... Args>
  Module& AddWithDocument(std::string title, Args&&... args) {
    auto module = std::make_unique<Module>(std::forward<Args>(args)...);
    std::vector<DocumentPlugView> plugs = DeclaredPlugViews(*module);
    Module& added = *module;
    Adopt(std::move(module), std::move(title), std::move(plugs));
    return added;
  }
  // The document the bench keeps for the module (std::invalid_argument when it has none).
  FakeDocument& GetDocument(const ug_base& module);
  void Connect(ug_base& source, PlugRef output, ug_base& destination, PlugRef input);
  void Connect(UPlug& source, UPlug& destination);
  // The input's (or parameter's) fixed value, given as the document's value text.
  void SetFixed(ug_base& module, PlugRef plug, std::string_view text);

  // Feeds for an audio input; each returns the feeding module.
  ConstantFeed& FeedConstant(ug_base& module, PlugRef input, float value);
  // samples[t] at engine time t; 0 after the end (or the buffer again with loop).
  StreamFeed& FeedBuffer(ug_base& module, PlugRef input, std::vector<float> samples, bool loop = false);
  // amplitude * sin(2 pi frequency t / rate + phase).
  StreamFeed& FeedSine(ug_base& module, PlugRef input, double frequency, double amplitude,
                       double phase = 0.0);
  StreamFeed& FeedSignal(ug_base& module, PlugRef input, StreamFeed::Signal signal);
  MidiFeed& FeedMidi(ug_base& module, PlugRef input);

  // Probes on an output.
  AudioProbe& Capture(ug_base& module, PlugRef output);
  MidiProbe& CaptureMidi(ug_base& module, PlugRef output);

  // --- Running ---
  // Sorts, opens and starts; the first Run does it when not called.
  void Start();
  // Runs that many samples in host blocks of the configured size (the last may be shorter).
  void Run(std::int64_t samples);
  // One host call of that many samples.
  void ProcessHostBlock(int samples);
  // Called before each host block with its size (to hand a module the host's buffers, say).
  std::function<void(int)> before_block;

  // --- State ---
  FakeApplication& GetApplication() { return *application_; }
  OvAudioMaster& GetMaster() { return *master_; }
  TestContainer& GetRoot() { return *root_; }
  float GetSampleRate() const { return application_->sample_rate; }
  int GetSubBlockSize() const { return master_->GetSubBlockSize(); }
  int GetHostBlockSize() const { return config_.host_block_size; }
  sample_clock Now() const { return master_->GetEngineClock(); }
  bool IsStarted() const { return started_; }

 private:
  void Adopt(std::unique_ptr<ug_base> module, std::string title, std::vector<DocumentPlugView> plugs);
  static std::vector<DocumentPlugView> DeclaredPlugViews(ug_base& module);
  void AssignSortOrders();
  void RefuseAfterStart() const;

  BenchConfig config_;
  std::unique_ptr<FakeApplication> application_;
  std::unique_ptr<OvAudioMaster> master_;
  std::vector<std::unique_ptr<FakeDocument>> documents_;
  std::unique_ptr<TestContainer> root_;  // destroyed before the master and the documents
  std::vector<AudioProbe*> audio_probes_;
  bool started_ = false;
};

}  // namespace engine_test
