// A "MIDI Player" on the test bench: its application finds files in a temporary folder; csvmidi
// writes the fixtures; "MIDI Out" is captured.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/files/ug_midi_player.h"
#include "platform/os/temp_folder.h"
#include "support/engine_bench.h"
#include "support/file_application.h"
#include "support/real_container_setup.h"
#include "support/riff_writer.h"

namespace files_test {

class SmfPatch {
 public:
  // Writes name.mid from the CSV lines with csvmidi; false (and a test failure) when it fails.
  bool CsvMidi(const std::string& name, const std::string& csv) const {
    const std::string source = Path(name + ".csv");
    std::ofstream(source) << csv;
    const std::string command = "csvmidi '" + source + "' '" + Path(name + ".mid") + "' 2>/dev/null";
    const bool written = std::system(command.c_str()) == 0;
    EXPECT_TRUE(written) << csv;
    return written;
  }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }

  // A fresh engine of the rate with the player (title "Player") reading the file.
  ug_midi_player& Build(float rate, const std::string& file_name, std::map<std::string, std::string> values = {},
                        int host_block = 128) {
    auto application = std::make_unique<engine_test::FileApplication>();
    application->folder = folder.Path();
    app = application.get();
    bench = std::make_unique<engine_test::EngineBench>(engine_test::BenchConfig{rate, host_block},
                                                       std::move(application));
    player = &bench->AddWithDocument<ug_midi_player>("Player");
    out = &bench->CaptureMidi(*player, ug_midi_player::kMidiOut);
    values.emplace("File Name", file_name);
    engine_test::FixValues(*player, values);
    return *player;
  }
  // The times of the messages whose status byte (or, below 0xF0, its high nibble) is given.
  std::vector<sample_clock> TimesOf(int status) const {
    std::vector<sample_clock> times;
    for (const midi_event& e : out->GetEvents()) {
      const int byte = e.message & 0xFF;
      if ((status >= 0xF0 ? byte : byte & 0xF0) == status) times.push_back(e.time);
    }
    return times;
  }
  std::vector<int> Messages(int status) const {
    std::vector<int> found;
    for (const midi_event& e : out->GetEvents()) {
      if ((e.message & 0xF0) == status) found.push_back(e.message);
    }
    return found;
  }
  const std::vector<std::string>& Shown() const { return app->messages; }

  TempFolder folder;
  std::unique_ptr<engine_test::EngineBench> bench;
  engine_test::FileApplication* app = nullptr;
  ug_midi_player* player = nullptr;
  engine_test::MidiProbe* out = nullptr;
};

// CSV lines of one track: "Start_track", the given events (each "tick, type, fields"), and
// "End_track" at the tick given.
inline std::string CsvTrack(int track, const std::vector<std::string>& events, int end) {
  std::string csv = std::to_string(track) + ", 0, Start_track\n";
  for (const std::string& event : events) csv += std::to_string(track) + ", " + event + "\n";
  return csv + std::to_string(track) + ", " + std::to_string(end) + ", End_track\n";
}
inline std::string CsvFile(int format, int division, const std::vector<std::string>& tracks) {
  std::string csv = "0, 0, Header, " + std::to_string(format) + ", " + std::to_string(tracks.size()) + ", " +
                    std::to_string(division) + "\n";
  for (const std::string& track : tracks) csv += track;
  return csv + "0, 0, End_of_file\n";
}

}  // namespace files_test
