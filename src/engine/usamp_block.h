// One sub-block of samples. The data is 16-byte aligned and carries 8 spare floats after the
// sub-block, so routines may work 4 samples at a time past the end of a span.
#pragma once

#include <cstddef>
#include <memory>

class USampBlock {
 public:
  static constexpr int kSpareSamples = 8;
  static constexpr std::size_t kAlignment = 16;

  explicit USampBlock(int sub_block_size);  // filled with 0
  USampBlock(const USampBlock&) = delete;
  USampBlock& operator=(const USampBlock&) = delete;

  float* GetData() { return data_.get(); }
  const float* GetData() const { return data_.get(); }
  int GetSize() const { return size_; }

  void Fill(float value);
  void Clear() { Fill(0.0f); }
  void FillRange(int start, int count, float value);
  void SetSample(int index, float value) { data_[index] = value; }
  float GetSample(int index) const { return data_[index]; }

  int flags = 0;

 private:
  struct AlignedDelete {
    void operator()(float* data) const;
  };
  int size_;
  std::unique_ptr<float[], AlignedDelete> data_;
};
