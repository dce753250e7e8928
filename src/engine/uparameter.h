// A fixed value feeding an otherwise unconnected input: an output plug of the container's IO
// module that holds the value itself.
#pragma once

#include <string_view>

#include "engine/svariable.h"
#include "engine/uplug.h"

class UParameter : public UPlug {
 public:
  // An output of the fed input's data type, its value set from the text.
  UParameter(ug_base& owner, std::string_view value_text, UPlug& fed_input);

  UPlug* GetParameterTarget() const override { return fed_input_; }
  // The holder is the buffer; a block made later would hide the fixed value.
  void CreateBuffer() override {}
  sVariable& GetHolder() { return holder_; }

 private:
  sVariable holder_;
  UPlug* fed_input_;
};
