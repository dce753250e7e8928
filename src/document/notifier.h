#pragma once
// The observer mechanism of the document model and the panel: a Notifier tells its listeners
// (Notifiable) a code and a pointer-sized extra whose meaning depends on the code.
//
// Listeners may come and go while they are told: a listener removed during a pass is not told
// afterwards, one added during a pass is told from the next pass on, and the notifier may even
// be destroyed by a listener. DetachAll and the Notifier2 destructor tell the first listener
// until none is left; a listener that does not remove itself is removed for it, so the loop
// ends, and every further entry of a listener registered twice goes with it, so that a listener
// that deleted itself is never told again.

#include <cstdint>
#include <memory>
#include <vector>

class Notifier;

class Notifiable {
 public:
  virtual ~Notifiable() = default;
  virtual void OnNotify(Notifier* source, int code, void* extra) = 0;
};

// The codes in use, with their extra.
namespace notify_code {
inline constexpr int kAppearanceChanged = 7;   // the object
inline constexpr int kGoingAway = 8;           // null: remove yourself, drop the pointer
inline constexpr int kSelectionChanged = 9;    // 0 or 1
inline constexpr int kNameChanged = 10;        // the new name (std::string*)
inline constexpr int kScrolled = 13;           // the scroll position (Point*)
inline constexpr int kPlugsChanged = 14;       // the module
inline constexpr int kRemoved = 16;            // null: remove yourself
inline constexpr int kObjectAdded = 17;        // the object
inline constexpr int kDisabledChanged = 19;    // the flag (bool*)
inline constexpr int kSkinChanged = 20;        // null
inline constexpr int kAutoListChanged = 27;    // a plug notice, not told through a notifier
inline constexpr int kProgramDisplay = 28;     // null or the panel's own value
inline constexpr int kValueChanged = 31;       // 0 from the user (host automation), 1 from the patch
inline constexpr int kControllerChanged = 32;  // null
inline constexpr int kNrpnChanged = 33;        // null
inline constexpr int kRectChanged = 35;        // the view kind
inline constexpr int kLineHighlight = 36;      // null
inline constexpr int kListChanged = 37;        // null
inline constexpr int kEditableChanged = 38;    // null
inline constexpr int kProgramSelection = 39;   // the container
inline constexpr int kContainerOption = 44;    // the option's value (bool*)
inline constexpr int kPlugMoved = 45;          // to a plug label: store where its lines attach
inline constexpr int kRepaintPlugLines = 46;   // to a plug label: its plug's lines repaint
inline constexpr int kPortalChanged = 48;      // the portal
inline constexpr int kToControl = 50;          // a control frame hands it to its control's visual
inline constexpr int kObjectsArrived = 51;     // the object
inline constexpr int kPageChanged = 52;        // null
}  // namespace notify_code

// An extra that carries a number instead of a pointer, and back.
inline void* NotifyValue(std::intptr_t value) { return reinterpret_cast<void*>(value); }
inline std::intptr_t NotifiedValue(void* extra) { return reinterpret_cast<std::intptr_t>(extra); }

class Notifier {
 public:
  Notifier() = default;
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;
  // Tells nobody.
  virtual ~Notifier() = default;

  // Appends; a listener added twice is told twice.
  void AddListener(Notifiable* listener);
  // Removes the first entry of the listener; nothing when it is absent.
  void RemoveListener(Notifiable* listener);
  bool HasListener(const Notifiable* listener) const;

  // Tells every listener in list order.
  void Notify(int code, void* extra = nullptr);
  // The same pass; kept as its own name for the callers whose listeners remove one another.
  void NotifySafe(int code, void* extra = nullptr);
  // Tells the first listener (extra null) until no listener is left.
  void DetachAll(int code);

 private:
  // A pass holds a weak reference to it, so that it notices when a listener destroyed the
  // notifier; made by the first pass.
  std::weak_ptr<char> AliveToken();

  std::vector<Notifiable*> m_listeners;
  std::shared_ptr<char> m_alive;
};

// Tells code 8 (notify_code::kGoingAway) as DetachAll does when it is destroyed.
class Notifier2 : public Notifier {
 public:
  ~Notifier2() override;
};
