// Shared lookup tables: curves that are expensive to compute (pitch to frequency, filter
// coefficients, gain laws, transfer curves, interpolation kernels), kept by name per
// application so that every module of one plug-in instance shares one copy.
//
// Filling protocol for every user: get the table (ug_base::GetLookupTable); when it is not
// ready: SetSize, set every entry, then SetReady(true). Tables are filled while modules open
// (window thread, engine stopped) or at a module's first use; while the engine runs they are
// only read. Never read a table that is not ready.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LookupTable {
 public:
  virtual ~LookupTable() = default;

  int GetSize() const { return size_; }
  // The content is valid for the table's current sample rate.
  bool IsReady() const { return ready_; }
  void SetReady(bool ready) { ready_ = ready; }

 protected:
  int size_ = 0;

 private:
  bool ready_ = false;
};

// A table of floats. The float operations work on every float table, Uwavetable included.
class ULookup : public LookupTable {
 public:
  // The old entries go; n new entries, all 0 (a filler that skips one reads 0, not garbage).
  // The ready flag is left alone.
  void SetSize(int n);
  // A value that is not 0 but of magnitude below 1e-20 is stored as 0: curves never hold
  // denormals.
  void SetValue(int index, float value) {
    data_[static_cast<std::size_t>(index)] = (value > -1e-20f && value < 1e-20f) ? 0.0f : value;
  }
  float GetValue(int index) const { return data_[static_cast<std::size_t>(index)]; }

  // Linear read of a 514-point table spanning x from 0 to 1 in 512 steps (x = 1 lands on entry
  // 512). A negative x (-0 too) or NaN reads entry 0; positions past the last entry read the
  // last one. Leaves the floating-point rounding mode alone.
  float Interpolate(float x) const {
    float position = x * 512.0f;
    if (!(position > 0.0f)) position = 0.0f;
    const float last = static_cast<float>(size_ - 1);
    if (position > last) position = last;
    int i = static_cast<int>(position);  // position >= 0: truncation is rounding down
    if (i > size_ - 2) i = size_ - 2;
    const float* t = data_.get() + i;
    return t[0] + (position - static_cast<float>(i)) * (t[1] - t[0]);
  }

  float* GetData() { return data_.get(); }
  const float* GetData() const { return data_.get(); }

 private:
  std::unique_ptr<float[]> data_;
};

// A table of 32-bit signed integers (the oscillators' pitch-to-increment table).
class ULookup_Integer : public LookupTable {
 public:
  // As ULookup::SetSize: n entries, all 0; the ready flag is left alone.
  void SetSize(int n);
  void SetValue(int index, std::int32_t value) { data_[static_cast<std::size_t>(index)] = value; }
  std::int32_t GetValue(int index) const { return data_[static_cast<std::size_t>(index)]; }

  std::int32_t* GetData() { return data_.get(); }
  const std::int32_t* GetData() const { return data_.get(); }

 private:
  std::unique_ptr<std::int32_t[]> data_;
};

// A float table of an oscillator table set, with the increments that choose it. The registry
// makes plain ULookup tables; table sets own their Uwavetables.
class Uwavetable : public ULookup {
 public:
  // Largest phase increment at which the highest partial stays 1/6 octave below Nyquist.
  std::uint32_t highIncrement = 0;
  // Below this increment a richer table is preferred (a semitone of hysteresis).
  std::uint32_t lowIncrement = 0;
  // The next richer table's highIncrement; 0 for the richest.
  std::uint32_t richerHighIncrement = 0;
  // The rate the content was computed for; -1 for any.
  int sample_rate = -1;
};

// One application's named tables. A name is looked up exactly (case-sensitive); float and
// integer tables are kept apart, so one name asked with both kinds gives two tables rather than
// one read as the wrong type. Tables live as long as the registry, across engine rebuilds.
// Window thread (engine build and open); not guarded.
class LookupTableRegistry {
 public:
  // The table of that name, made empty and not ready on the first request. sample_rate is the
  // rate the content depends on, or -1; a table held for another rate is answered not ready and
  // takes the new rate, and the caller refills it.
  ULookup& GetFloatTable(std::string_view name, int sample_rate);
  ULookup_Integer& GetIntegerTable(std::string_view name, int sample_rate);

  int GetTableCount() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    std::unique_ptr<LookupTable> table;
    int sample_rate;
    std::string name;
    bool integer;
  };
  LookupTable& Find(std::string_view name, int sample_rate, bool integer);

  std::vector<Entry> entries_;
};
