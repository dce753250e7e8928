/*
 * Allocates, fills and frees the aligned floats of one sub-block; the spare samples beyond its
 * size are zeroed at construction, and Fill stops short of them.
 */
#include "engine/usamp_block.h"

#include <algorithm>
#include <new>
#include <stdexcept>

// Memory from the aligned operator new[] must go back through the aligned delete, which the
// default deleter would not call.
void USampBlock::AlignedDelete::operator()(float* data) const {
  ::operator delete[](data, std::align_val_t{kAlignment});
}

USampBlock::USampBlock(int sub_block_size) : size_(sub_block_size) {
  if (sub_block_size < 1) throw std::invalid_argument("sample block size below 1");
  const std::size_t count = static_cast<std::size_t>(sub_block_size) + kSpareSamples;
  data_.reset(static_cast<float*>(::operator new[](count * sizeof(float), std::align_val_t{kAlignment})));
  std::fill_n(data_.get(), count, 0.0f);
}

void USampBlock::Fill(float value) { std::fill_n(data_.get(), size_, value); }

void USampBlock::FillRange(int start, int count, float value) {
  std::fill_n(data_.get() + start, count, value);
}
