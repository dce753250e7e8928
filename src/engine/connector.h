// One connection between an output and an input; both plugs list it.
#pragma once

class UPlug;

class connector {
 public:
  // Appends the record to the source's and then the destination's connector list.
  connector(UPlug& source, UPlug& destination);
  ~connector();  // unlinks first
  connector(const connector&) = delete;
  connector& operator=(const connector&) = delete;

  // Removes the record from both plugs (UPlug::RemoveConnector on each end).
  void Unlink();

  UPlug& GetSource() const { return *source_; }
  UPlug& GetDestination() const { return *destination_; }

 private:
  UPlug* source_;
  UPlug* destination_;
  bool linked_ = true;
};
