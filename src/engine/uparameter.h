// A fixed value feeding an otherwise unconnected input: an output plug of the container's IO
// module that holds the value itself.
#pragma once

#include <atomic>
#include <string_view>

#include "engine/published_texts.h"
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
  // Window thread: the value as text, kept for the audio thread's next take. A replaced text is
  // freed once the engine has begun a later block.
  void PublishFromText(std::string_view text);
  // Audio thread: the value last published into the holder.
  void TakePublishedValue() override;

 private:
  sVariable holder_;
  UPlug* fed_input_;
  std::atomic<double> published_number_{0.0};  // as the holder keeps it: exact in a double
  PublishedTexts published_text_{1};
};
