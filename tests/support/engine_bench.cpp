/*
 * Builds a patch of modules under one root container and runs it through the audio master in
 * host-sized blocks. Building calls add modules and connect their plugs, and the feed and capture
 * helpers are just that: a bench module added and connected through its plug 0. The first run
 * derives the sort orders from the connections and starts the master, after which building calls
 * throw. From then on each block passes through ProcessHostBlock.
 */
#include "support/engine_bench.h"

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

#include "engine/connector.h"
#include "engine/uplug.h"

namespace engine_test {

UPlug& PlugRef::Resolve(ug_base& module) const {
  // A PlugRef made from a name keeps index_ at -1, so 0 and up means it was made from an index.
  if (index_ >= 0) return *module.GetPlug(index_);
  UPlug* plug = module.GetPlugByName(name_);
  if (plug == nullptr) throw std::invalid_argument("the module has no plug \"" + name_ + "\"");
  return *plug;
}

EngineBench::EngineBench(BenchConfig config) : EngineBench(config, std::make_unique<FakeApplication>()) {}

EngineBench::EngineBench(BenchConfig config, std::unique_ptr<FakeApplication> application)
    : config_(config), application_(std::move(application)) {
  application_->sample_rate = config.sample_rate;
  master_ = std::make_unique<OvAudioMaster>(*application_);
  master_->SetSubBlockSize(config.host_block_size);
  root_ = std::make_unique<TestContainer>();
  root_->SetAudioMaster(master_.get());
}

EngineBench::~EngineBench() {
  // The engine is stopped first, then the modules go while the master and their documents still
  // exist.
  master_->SetRunning(false);
  root_.reset();
}

void EngineBench::RefuseAfterStart() const {
  if (started_) throw std::logic_error("the bench's engine is running: build the patch before the first Run");
}

void EngineBench::Adopt(std::unique_ptr<ug_base> module, std::string title,
                        std::vector<DocumentPlugView> plugs) {
  RefuseAfterStart();
  auto document = std::make_unique<FakeDocument>(std::move(title), master_.get());
  document->plugs = std::move(plugs);
  // The document must point at its module before SetupFromDocument reads it. The address stays
  // good when the pointer is moved into the root, as the module itself does not move.
  document->engine_object = module.get();
  ug_base& adopted = *module;
  root_->AddChild(std::move(module), 0);
  adopted.SetupFromDocument(*document);
  documents_.push_back(std::move(document));
}

std::vector<DocumentPlugView> EngineBench::DeclaredPlugViews(ug_base& module) {
  std::vector<InterfaceObject> declarations;
  module.DeclarePlugs(declarations);
  std::vector<DocumentPlugView> plugs;
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    const InterfaceObject& declaration = declarations[i];
    // Skipped declarations still count in plug_index: with declarations 0, 1 and 2 where 1 is
    // spare, the views carry 0 and 2.
    if ((declaration.GetFlags() & (io_flags::kAutoDuplicate | io_flags::kSpare)) != 0) continue;
    DocumentPlugView& view = plugs.emplace_back();
    view.flags = declaration.GetFlags();
    view.direction = declaration.GetDirection();
    view.datatype = declaration.GetDatatype();
    view.plug_index = static_cast<int>(i);
    view.value = declaration.GetDefault();
  }
  return plugs;
}

// Found by the module's address. Modules added with Add or AddMade have no entry here and end in
// the exception.
FakeDocument& EngineBench::GetDocument(const ug_base& module) {
  for (const auto& document : documents_) {
    if (document->engine_object == &module) return *document;
  }
  throw std::invalid_argument("the bench keeps no document for the module");
}

void EngineBench::Connect(ug_base& source, PlugRef output, ug_base& destination, PlugRef input) {
  Connect(output.Resolve(source), input.Resolve(destination));
}

void EngineBench::Connect(UPlug& source, UPlug& destination) {
  RefuseAfterStart();
  ConnectDirect(source, destination);
}

void EngineBench::SetFixed(ug_base& module, PlugRef plug, std::string_view text) {
  RefuseAfterStart();
  plug.Resolve(module).SetValueFromText(text);
}

ConstantFeed& EngineBench::FeedConstant(ug_base& module, PlugRef input, float value) {
  ConstantFeed& feed = Add<ConstantFeed>(value);
  Connect(feed, 0, module, std::move(input));
  return feed;
}

StreamFeed& EngineBench::FeedBuffer(ug_base& module, PlugRef input, std::vector<float> samples, bool loop) {
  return FeedSignal(module, std::move(input), [samples = std::move(samples), loop](sample_clock t) {
    // The empty case comes first because the loop's remainder would divide by zero. With four
    // samples, time 10 reads sample 2 when looping and gives 0 otherwise.
    if (samples.empty()) return 0.0f;
    if (loop) t %= samples.size();
    return t < samples.size() ? samples[static_cast<std::size_t>(t)] : 0.0f;
  });
}

StreamFeed& EngineBench::FeedSine(ug_base& module, PlugRef input, double frequency, double amplitude,
                                  double phase) {
  // Radians per sample: 441 Hz at a rate of 44100 gives 2 pi / 100, one cycle every 100 samples.
  // Each angle is computed from the absolute time, so no rounding error builds up from sample to
  // sample.
  const double step = 2.0 * std::numbers::pi * frequency / static_cast<double>(GetSampleRate());
  return FeedSignal(module, std::move(input), [=](sample_clock t) {
    return static_cast<float>(amplitude * std::sin(step * static_cast<double>(t) + phase));
  });
}

StreamFeed& EngineBench::FeedSignal(ug_base& module, PlugRef input, StreamFeed::Signal signal) {
  StreamFeed& feed = Add<StreamFeed>(std::move(signal));
  Connect(feed, 0, module, std::move(input));
  return feed;
}

MidiFeed& EngineBench::FeedMidi(ug_base& module, PlugRef input) {
  MidiFeed& feed = Add<MidiFeed>();
  Connect(feed, 0, module, std::move(input));
  return feed;
}

AudioProbe& EngineBench::Capture(ug_base& module, PlugRef output) {
  AudioProbe& probe = Add<AudioProbe>();
  Connect(module, std::move(output), probe, 0);
  // Remembered so that Run can reserve room in it; the root owns the probe.
  audio_probes_.push_back(&probe);
  return probe;
}

MidiProbe& EngineBench::CaptureMidi(ug_base& module, PlugRef output) {
  MidiProbe& probe = Add<MidiProbe>();
  Connect(module, std::move(output), probe, 0);
  return probe;
}

// Each module's order is one more than the highest of the modules it feeds, so every source
// runs before what it feeds within a slice; modules that feed nothing (probes among them) get 0.
void EngineBench::AssignSortOrders() {
  // Marks of the depth-first walk below: a module is kVisiting while the modules it feeds are
  // being sorted, and kDone once its order is stored.
  enum class Mark { kVisiting, kDone };
  std::map<const ug_base*, Mark> marks;
  std::function<int(ug_base&)> order_of = [&](ug_base& module) -> int {
    if (const auto found = marks.find(&module); found != marks.end()) {
      // Reaching a module that is still being visited means its output leads back to it, so no
      // order could put each source first.
      if (found->second == Mark::kVisiting) throw std::logic_error("the bench's patch has a feedback path");
      return module.GetSortOrder();
    }
    marks[&module] = Mark::kVisiting;
    int order = 0;
    for (int i = 0; i < module.GetPlugCount(); ++i) {
      const UPlug& plug = *module.GetPlug(i);
      for (const connector* c : plug.GetConnectors()) {
        // Only connectors that start at this plug lead downstream. The longest path counts: in
        // feed to amplifier to probe, the probe gets 0, the amplifier 1 and the feed 2.
        if (&c->GetSource() == &plug) order = std::max(order, order_of(c->GetDestination().GetOwner()) + 1);
      }
    }
    // Stored before the module is marked done, because a later visit answers with GetSortOrder.
    module.SetSortOrder(order);
    marks[&module] = Mark::kDone;
    return order;
  };
  for (const auto& child : root_->GetChildren()) order_of(*child);
}

void EngineBench::Start() {
  RefuseAfterStart();
  // Orders must be set before the master starts. If a feedback path throws here, started_ is still
  // false and the patch can still be changed.
  AssignSortOrders();
  master_->Start(*root_);
  master_->SetRunning(true);
  started_ = true;
}

void EngineBench::Run(std::int64_t samples) {
  // Comes before the check for samples, so Run(0) starts the engine without processing anything.
  if (!started_) Start();
  if (samples <= 0) return;
  // Room is made up front so that recording this run's samples does not allocate while blocks are
  // processed.
  for (AudioProbe* probe : audio_probes_) probe->Reserve(static_cast<std::size_t>(samples));
  while (samples > 0) {
    // Run(300) with host blocks of 128 makes calls of 128, 128 and 44. The block size must be
    // positive for the loop to advance.
    const int block = static_cast<int>(std::min<std::int64_t>(samples, config_.host_block_size));
    ProcessHostBlock(block);
    samples -= block;
  }
}

void EngineBench::ProcessHostBlock(int samples) {
  if (!started_) Start();
  // Runs after the engine has started and before the block is processed, so buffers handed over
  // here are in place for it.
  if (before_block) before_block(samples);
  master_->ProcessBlock(samples);
}

}  // namespace engine_test
