// A streaming source for benchmarks that copies a looped table, so that it costs little beside
// the module measured.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ug_base.h"

namespace signal_bench {

class TableFeed : public ug_base {
 public:
  explicit TableFeed(std::vector<float> table = {0.0f}) : table_(std::move(table)) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TableFeed>(table_); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  }
  void Open() override {
    ug_base::Open();
    SetProcessRoutine(&TableFeed::Stream);
    GetPlug(0).SetState(GetSampleClock(), ST_RUN);
  }

 private:
  void Stream(int offset, int count) {
    for (int i = 0; i < count; ++i) {
      out_[offset + i] = table_[position_];
      if (++position_ == table_.size()) position_ = 0;
    }
  }

  std::vector<float> table_;
  std::size_t position_ = 0;
  float* out_ = nullptr;
};

// One second of offset + amplitude x sin(2 pi frequency t / rate).
std::vector<float> SineTable(float rate, double frequency, double offset, double amplitude);

}  // namespace signal_bench
