// What a module needs of the engine container that holds it. The engine container implements it.
#pragma once

class ug_base;
class UPlug;

class EngineContainer {
 public:
  // The container's IO module (made on first use), which holds the fixed values of its children.
  virtual ug_base& GetIOModule() = 0;
  // Makes one connection with the container's rules (redirects, adders for second sources).
  virtual void Connect(UPlug& source, UPlug& destination) = 0;

 protected:
  ~EngineContainer() = default;
};
