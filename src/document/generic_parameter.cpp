/*
 * Translates between a parameter's value text and the 0 to 1 number a host uses, choosing the rule
 * by data type. The value itself lives in derived classes: the code here reads it with
 * GetValueText and writes it with SetValueText, and takes list ranges from GetEnumList. It also
 * fills population arrays with random values and tells listeners of changes.
 */
#include "document/generic_parameter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/utility.h"
#include "document/gp_array.h"
#include "document/list_text.h"
#include "platform/os/random.h"

namespace {

// A rounded number as an int, saturating, and 0 for what is not a number.
int SaturatingInt(double value) {
  // Tested first because clamp passes NaN through, and casting NaN to int is undefined; clamping
  // before the cast does the same job for numbers beyond the int range.
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(value, kLow, kHigh));
}

// Hosts may pass anything: only 0 to 1 has a meaning.
float ClampNormalised(float normalised) {
  return std::isnan(normalised) ? 0.0f : std::clamp(normalised, 0.0f, 1.0f);
}

}  // namespace

// The derived part is already destroyed when this notice goes out, so a listener may drop its
// pointer but must not ask for the name or value.
generic_parameter::~generic_parameter() { Notify(notify_code::kGoingAway); }

float generic_parameter::GetValueNormalised() const {
  switch (GetDataType()) {
    case PT_ENUM: {
      // A list over 2 to 6 with the text "3" gives (3 - 2) / (6 - 2) = 0.25. A list with a single
      // value returns 0 before the division by zero.
      const double min = GetMinimum();
      const double max = GetMaximum();
      if (max == min) return 0.0f;
      return static_cast<float>((StringToDouble(GetValueText()) - min) / (max - min));
    }
    case PT_DOUBLE: return static_cast<float>(StringToDouble(GetValueText()) * 0.1);
    case PT_BOOL: return GetValueText() == "1" ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

int generic_parameter::ListValueForNormalised(float normalised) const {
  int min = 0;
  int max = 0;
  GetEnumRange(GetEnumList(), min, max);
  // Widened before subtracting, since the span of two ints can exceed an int.
  const float span = static_cast<float>(static_cast<long long>(max) - min);
  const float scaled = span * ClampNormalised(normalised) + static_cast<float>(min);
  // Adding 0.5 and taking the floor rounds halves up, below zero too: over 2 to 6, 0.4 gives 3.6,
  // then 4.1, so 4.
  return SaturatingInt(std::floor(static_cast<double>(scaled) + 0.5));
}

void generic_parameter::SetValueNormalised(float normalised) {
  switch (GetDataType()) {
    // Exactly 0.5 counts as off, as it does in TextForNormalised.
    case PT_BOOL: SetValueText(normalised > 0.5f ? "1" : "0"); break;
    case PT_ENUM: SetValueText(IntToText(ListValueForNormalised(normalised))); break;
    default: break;  // a double parameter is set through its own text
  }
}

std::string generic_parameter::TextForNormalised(float normalised) const {
  switch (GetDataType()) {
    case PT_ENUM: return EnumValueToText(GetEnumList(), ListValueForNormalised(normalised));
    case PT_BOOL: return normalised <= 0.5f ? "false" : "true";
    default: return GetValueText();
  }
}

std::string generic_parameter::GetDisplayText() const {
  switch (GetDataType()) {
    case PT_ENUM: return EnumValueToText(GetEnumList(), StringToInt(GetValueText(), 10));
    case PT_BOOL: return GetValueText() == "1" ? "true" : "false";
    default: return GetValueText();
  }
}

int generic_parameter::GetMinimum() const {
  int min = 0;
  int max = 0;
  GetEnumRange(GetEnumList(), min, max);
  return min;
}

int generic_parameter::GetMaximum() const {
  int min = 0;
  int max = 0;
  GetEnumRange(GetEnumList(), min, max);
  return max;
}

void generic_parameter::Randomise(gp_array& values) {
  switch (GetDataType()) {
    case PT_ENUM: {
      int min = 0;
      int max = 0;
      GetEnumRange(GetEnumList(), min, max);
      const float span = static_cast<float>(static_cast<long long>(max) - min);
      for (int i = 0; i < values.GetCount(); ++i) {
        // A list with one value takes no draw from the generator.
        if (max == min) {
          values.SetIntValue(i, min);
          continue;
        }
        const float r = static_cast<float>(platform::os::Rand()) * 3.0518509e-05f;
        values.SetIntValue(i, SaturatingInt(std::trunc(static_cast<double>(r * span + static_cast<float>(min)) + 0.5)));
      }
      break;
    }
    case PT_DOUBLE:
      for (int i = 0; i < values.GetCount(); ++i) {
        values.SetFloatValue(i, platform::os::Rand() * (1.0 / 32767.0) * 10.0);
      }
      break;
    default: break;
  }
}

std::unique_ptr<gp_array> generic_parameter::NewGpArray(int count) {
  // The array keeps a plain pointer to this parameter, so it must not be used after the parameter
  // is gone.
  return std::make_unique<gp_array>(this, count, GetDataType());
}

void generic_parameter::NotifyValueChanged() { Notify(notify_code::kValueChanged, NotifyValue(0)); }

void generic_parameter::NotifyValueChangedByPatch() { Notify(notify_code::kValueChanged, NotifyValue(1)); }

void generic_parameter::NotifyListChanged() { Notify(notify_code::kListChanged); }

void generic_parameter::NotifyEditableChanged() { Notify(notify_code::kEditableChanged); }

generic_parameter* HasParameters::FindParameter(std::string_view name, bool perProgram) {
  const std::unique_ptr<GenericIterator<generic_parameter>> it = NewParameterIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    generic_parameter* parameter = it->CurrentItem();
    if (parameter->GetName() == name && parameter->IsPerProgram() == perProgram) return parameter;
  }
  return nullptr;
}
