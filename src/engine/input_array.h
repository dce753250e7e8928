// The summing input array behind a multi-input plug (plug flag 0x10). The adders define the
// kinds; a plug only tells it when one of its connections goes.
#pragma once

class UPlug;
class connector;

class BaseInputArray {
 public:
  virtual ~BaseInputArray() = default;
  virtual void AddInput(UPlug& source) = 0;
  virtual void RemoveInput(connector& removed) = 0;
};
