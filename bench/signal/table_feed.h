// A streaming source for benchmarks that costs little beside the module measured: it copies one
// period of a signal from a table, over and over.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ug_base.h"

class TableFeed : public ug_base {
 public:
  // samples: the table's length; value: the sample at each place of the table.
  TableFeed(std::size_t samples, const std::function<float(std::size_t)>& value) : table_(samples) {
    for (std::size_t t = 0; t < table_.size(); ++t) table_[t] = value(t);
  }
  std::unique_ptr<ug_base> CreateObject() const override { return std::unique_ptr<ug_base>(new TableFeed(*this)); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  }
  void Open() override {
    ug_base::Open();
    SetProcessRoutine(&TableFeed::Stream);
    GetPlug(0).SetState(GetSampleClock(), ST_RUN);
  }

 private:
  TableFeed(const TableFeed& other) : ug_base(), table_(other.table_) {}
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
