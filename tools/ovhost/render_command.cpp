/*
 * Renders a plug-in offline into a WAV file and prints each output channel's levels. runRender
 * settles rate and length from the options and the input file before it opens the plug-in, then
 * checks the remaining options against the plug-in's own counts. Program and parameters are set
 * between configure and resume. In the loop one frame position drives the input samples, the notes
 * and the amount written, so the three stay aligned whatever the block sizes are.
 */
#include "ovhost/render_command.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include "ovhost/arguments.h"
#include "ovhost/audio_buffers.h"
#include "ovhost/host.h"
#include "ovhost/info_command.h"
#include "ovhost/midi_events.h"
#include "ovhost/note_schedule.h"
#include "ovhost/wav_file.h"

namespace ovhost {

namespace {

constexpr double kDefaultRate = 44100.0;
constexpr double kDefaultSeconds = 2.0;

// Clearing comes first, so channels from used upward, and all of them when there is no input file,
// carry silence.
void fillInputs(AudioBuffers& inputs, VstInt32 used, const WavData* input, int64_t position,
                VstInt32 frames) {
  inputs.clear();
  if (input == nullptr) {
    return;
  }
  for (VstInt32 channel = 0; channel < used; ++channel) {
    // File channels repeat over the plug-in's inputs: a mono file feeds each of them, and with a
    // stereo file the third input gets the first channel again.
    const auto source = static_cast<uint16_t>(channel % input->channels);
    float* samples = inputs.channel(channel);
    for (VstInt32 i = 0; i < frames; ++i) {
      const auto frame = static_cast<std::size_t>(position + i);
      // Past the end of the file the input is silent, so a longer --seconds leaves room for the
      // plug-in's tail.
      samples[i] = frame < input->frames() ? input->sample(frame, source) : 0.0f;
    }
  }
}

// Checks what can be known once the plug-in is open. The option parser has already refused
// negative indices, so the upper bounds are enough: with 16 programs, 15 is the last one accepted.
void checkAgainstPlugin(const RenderOptions& options, const AEffect& effect) {
  if (effect.numOutputs <= 0 || effect.numOutputs > kMaxChannels) {
    throw std::runtime_error("the plug-in has " + std::to_string(effect.numOutputs) +
                             " outputs; ovhost renders 1 to " + std::to_string(kMaxChannels));
  }
  if (effect.numInputs < 0 || effect.numInputs > kMaxChannels) {
    throw std::runtime_error("the plug-in has " + std::to_string(effect.numInputs) + " inputs");
  }
  if (options.program && *options.program >= effect.numPrograms) {
    throw UsageError("--program " + std::to_string(*options.program) + ": the plug-in has " +
                     std::to_string(effect.numPrograms) + " programs");
  }
  for (const ParameterSetting& setting : options.parameters) {
    if (setting.index >= effect.numParams) {
      throw UsageError("--param " + std::to_string(setting.index) + ": the plug-in has " +
                       std::to_string(effect.numParams) + " parameters");
    }
  }
}

}  // namespace

int runRender(const std::vector<std::string>& arguments, std::ostream& out) {
  const RenderOptions options = parseRenderOptions(arguments);
  std::optional<WavData> input;
  if (options.input) {
    input = readWavFile(*options.input);
    // The input is not resampled, so a different --rate is refused.
    if (options.rate && *options.rate != input->sampleRate) {
      throw UsageError("--rate " + formatNumber(*options.rate, 0) + " differs from the " +
                       std::to_string(input->sampleRate) + " Hz of " + *options.input);
    }
  }
  const double rate = input ? input->sampleRate : options.rate.value_or(kDefaultRate);
  const double seconds = options.seconds.value_or(
      input ? static_cast<double>(input->frames()) / rate : kDefaultSeconds);
  // The parser accepts 0 seconds, and a tiny length can round to nothing: 0.00001 s at 44100 Hz is
  // 0.441 frames, hence 0. Both stop here, before the output file is created.
  const int64_t totalFrames = std::llround(seconds * rate);
  if (totalFrames <= 0) {
    throw UsageError("nothing to render in " + formatNumber(seconds, 3) + " s");
  }

  Host host;
  host.open(options.plugin);
  const AEffect& effect = host.record();
  checkAgainstPlugin(options, effect);
  host.configure(rate, options.block);
  if (options.program) {
    host.dispatch(effSetProgram, 0, *options.program);
  }
  // Parameters follow the program, since a program change can replace their values. They are
  // applied in the order given, so the last setting of a repeated index is the one sent last.
  for (const ParameterSetting& setting : options.parameters) {
    host.setParameter(setting.index, setting.value);
  }
  host.resume();

  // Both buffer sets get the larger count, so a plug-in with no inputs and 2 outputs still
  // receives 2 silent input channels.
  const VstInt32 channels = std::max(effect.numInputs, effect.numOutputs);
  AudioBuffers inputs(channels, options.block);
  AudioBuffers outputs(channels, options.block);
  // Creating the writer truncates an existing file, so it waits until the plug-in has opened and
  // the options have passed.
  WavWriter writer(options.output, static_cast<uint16_t>(effect.numOutputs),
                   static_cast<uint32_t>(std::lround(rate)));
  std::vector<ChannelStats> stats(effect.numOutputs);
  NoteSchedule notes(options.notes, rate);
  MidiEventList midi;
  std::mt19937 blockSizes(options.randomBlocksSeed.value_or(0));
  // The upper bound is the size given to configure and to the buffers, so a drawn block fits both.
  std::uniform_int_distribution<VstInt32> blockSize(1, options.block);
  for (int64_t position = 0; position < totalFrames;) {
    const VstInt32 block = options.randomBlocksSeed ? blockSize(blockSizes) : options.block;
    // The last block is cut to what remains: 1000 frames in blocks of 512 are rendered as 512 and
    // 488.
    const auto frames = static_cast<VstInt32>(std::min<int64_t>(block, totalFrames - position));
    fillInputs(inputs, effect.numInputs, input ? &*input : nullptr, position, frames);
    // The list is reused, so without this the previous block's events would be sent again.
    midi.clear();
    notes.fillBlock(midi, position, frames);
    if (!midi.empty()) {
      host.sendEvents(midi.events());
    }
    host.processBlock(inputs.pointers(), outputs.pointers(), frames);
    if (options.idle) {
      host.dispatch(effIdle);
    }
    for (VstInt32 channel = 0; channel < effect.numOutputs; ++channel) {
      stats[channel].add(outputs.channel(channel), frames);
    }
    writer.write(outputs.pointers(), static_cast<std::size_t>(frames));
    position += frames;
  }
  host.suspend();
  // Closed explicitly because the destructor swallows a WavError; here a failure still reaches
  // main, before success is reported.
  writer.close();

  out << "wrote " << options.output << ": " << effect.numOutputs << " channels, " << totalFrames
      << " frames at " << formatNumber(rate, 0) << " Hz\n";
  for (std::size_t channel = 0; channel < stats.size(); ++channel) {
    const ChannelStats& channelStats = stats[channel];
    out << "channel " << channel + 1 << ": peak " << formatNumber(channelStats.peak, 6) << " ("
        << formatDecibels(channelStats.peak) << " dBFS)  rms "
        << formatNumber(channelStats.rms(), 6) << " (" << formatDecibels(channelStats.rms())
        << " dBFS)\n";
  }
  if (options.reportParameters) {
    writeParameters(host, out, true);
  }
  return 0;
}

}  // namespace ovhost
