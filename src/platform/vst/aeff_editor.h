// Plug-in side base of an effect's editor window; the effect owns it and routes the host's editor
// opcodes to it.
#pragma once

#include "platform/vst/aeffect.h"

class AudioEffect;

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
  virtual ~AEffEditor();
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  // Hands out the editor's size; the rectangle stays owned by the editor.
  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  // parent is the host's window (an X11 Window id on Linux).
  virtual bool open(void* parent) {
    systemWindow = parent;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual void idle() {}
  virtual void top() {}
  virtual void sleep() {}

 protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
};
