#pragma once
// A press on a windowless control that always ends as a release, once: at the release, when the
// control closes or goes, when its capture is taken, or at the next press of any such control
// after a release that never came (one mouse serves every editor).

class CVisualOb;

class HeldPress {
 public:
  HeldPress(const HeldPress&) = delete;
  HeldPress& operator=(const HeldPress&) = delete;

 protected:
  explicit HeldPress(CVisualOb& control) : m_control(control) {}
  // The owner ends its press in its own destructor, while OnPressEnded can still run.
  ~HeldPress();

  bool IsPressed() const { return m_pressed; }
  // Ends another control's press; this control takes the capture.
  void BeginPress();
  // True while the press goes on with the capture; a press whose capture was taken ends here.
  bool PressGoesOn();
  // Ends a press that is going on, as a release does.
  void EndPress();
  // The release's own work; called once per press.
  virtual void OnPressEnded() = 0;

 private:
  CVisualOb& m_control;
  bool m_pressed = false;
  static HeldPress* s_pressing;
};
