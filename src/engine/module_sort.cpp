#include "engine/module_sort.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/connector.h"
#include "engine/ov_exception.h"
#include "engine/ug_base.h"

namespace {

using namespace sort_order;

bool CountsInSort(const connector& link) {
  return link.GetSource().GetDirection() == DR_OUT && link.GetDestination().GetDirection() == DR_IN;
}

int OrderOf(const ug_base& module) { return module.GetSortOrder(); }

int WithMargin(const ug_base& module, int order) {
  if (module.HasFlag(ug_flags::kRunsFirst)) return order + kRunsFirstMargin;
  return module.HasFlag(ug_flags::kRunsAhead) ? order + kRunsAheadMargin : order;
}

// The modules fed through the module's outputs, plugs from the last, connections in order.
std::vector<ug_base*> DestinationsOf(const ug_base& module) {
  std::vector<ug_base*> destinations;
  for (int p = module.GetPlugCount() - 1; p >= 0; --p) {
    const UPlug& plug = *module.GetPlug(p);
    if (plug.GetDirection() != DR_OUT) continue;
    for (const connector* link : plug.GetConnectors()) {
      if (CountsInSort(*link)) destinations.push_back(&link->GetDestination().GetOwner());
    }
  }
  return destinations;
}

class Sorter {
 public:
  explicit Sorter(const std::vector<ug_base*>& modules) : all_(modules) {}

  void Run() {
    // The first unsorted module starts the next round until it is sorted itself.
    for (std::size_t first = 0; first < all_.size();) {
      if (OrderOf(*all_[first]) >= 0) {
        ++first;
        continue;
      }
      ug_base& head = FindSortHead(*all_[first]);
      head.SetSortOrder(WithMargin(head, ComputeDepth(head)));
      CheckSources(head);
      while (!queue_.empty()) {
        ug_base& next = *queue_.front();
        queue_.pop_front();
        if (SettleSortOrder(next) == kVisiting) next.SetSortOrder(kUnsorted);  // settled later
      }
    }
  }

 private:
  // Where the scan of a module's destinations (in DestinationsOf's order) resumes: those before
  // it are sorted, and a sorted module stays sorted. A module that feeds thousands, such as an
  // IO module, is asked again in every round until all of them are sorted; without the cursor
  // each round would scan them all.
  struct Cursor {
    int plug;
    std::size_t link;
  };

  // The first destination not sorted yet that `wanted` takes; null when there is none.
  template <typename Wanted>
  ug_base* FindDestination(const ug_base& module, Wanted wanted) {
    Cursor& cursor = cursors_.try_emplace(&module, Cursor{module.GetPlugCount() - 1, 0}).first->second;
    bool advancing = true;
    std::size_t l = cursor.link;
    for (int p = cursor.plug; p >= 0; --p, l = 0) {
      const UPlug& plug = *module.GetPlug(p);
      if (plug.GetDirection() != DR_OUT) continue;
      const std::vector<connector*>& links = plug.GetConnectors();
      for (; l < links.size(); ++l) {
        if (!CountsInSort(*links[l])) continue;
        ug_base& destination = links[l]->GetDestination().GetOwner();
        if (OrderOf(destination) >= 0) continue;
        if (advancing) cursor = {p, l};
        advancing = false;
        if (wanted(destination)) return &destination;
      }
    }
    if (advancing) cursor = {-1, 0};
    return nullptr;
  }

  // Downstream from start along unsorted modules to one that feeds none.
  ug_base& FindSortHead(ug_base& start) {
    std::vector<ug_base*> walked;
    ug_base* at = &start;
    for (;;) {
      ug_base* next = FindDestination(*at, [](const ug_base& destination) { return OrderOf(destination) == kUnsorted; });
      if (next == nullptr) break;
      at->SetSortOrder(kVisiting);
      walked.push_back(at);
      at = next;
    }
    for (ug_base* module : walked) module->SetSortOrder(kUnsorted);
    return *at;
  }

  // One more than the deepest module fed (0 when none): a module with an order, or on the walk,
  // counts as that order. With a list of frames instead of recursion.
  static int ComputeDepth(ug_base& head) {
    if (OrderOf(head) != kUnsorted) return OrderOf(head);
    struct Frame {
      ug_base* module;
      std::vector<ug_base*> destinations;
      std::size_t next = 0;
      int deepest = INT_MIN;
    };
    std::vector<ug_base*> marked;
    std::vector<Frame> frames;
    auto enter = [&](ug_base& module) {
      module.SetSortOrder(kVisiting);
      marked.push_back(&module);
      frames.push_back({&module, DestinationsOf(module)});
    };
    enter(head);
    int result = 0;
    while (!frames.empty()) {
      Frame& frame = frames.back();
      if (frame.next < frame.destinations.size()) {
        ug_base& destination = *frame.destinations[frame.next++];
        if (OrderOf(destination) == kUnsorted) {
          enter(destination);
        } else {
          frame.deepest = std::max(frame.deepest, OrderOf(destination));
        }
        continue;
      }
      result = frame.destinations.empty() ? 0 : 1 + frame.deepest;
      frames.pop_back();
      if (!frames.empty()) frames.back().deepest = std::max(frames.back().deepest, result);
    }
    for (ug_base* module : marked) module->SetSortOrder(kUnsorted);
    return result;
  }

  // Queues the head's unsorted sources; a sorted source below it, or a module feeding itself,
  // is feedback.
  void CheckSources(ug_base& head) {
    for (int p = head.GetPlugCount() - 1; p >= 0; --p) {
      const UPlug& plug = *head.GetPlug(p);
      if (plug.GetDirection() != DR_IN) continue;
      for (const connector* link : plug.GetConnectors()) {
        if (!CountsInSort(*link)) continue;
        ug_base& source = link->GetSource().GetOwner();
        if (OrderOf(source) == kUnsorted) {
          source.SetSortOrder(kVisiting);
          queue_.push_back(&source);
        } else if (OrderOf(source) >= 0 && OrderOf(source) < OrderOf(head)) {
          throw OvException::Feedback(head, source);
        }
        if (&source == &head) throw OvException::Feedback(head, head);
      }
    }
  }

  // Settles above everything the module feeds once all of that is sorted (kVisiting until then);
  // queues its unsorted sources.
  int SettleSortOrder(ug_base& module) {
    if (FindDestination(module, [](const ug_base&) { return true; }) != nullptr) return OrderOf(module);
    int deepest = -1;
    // The sorted source with the lowest order: the one that closes a feedback path.
    int lowest_source = INT_MAX;
    const ug_base* culprit = nullptr;
    std::vector<ug_base*> sources;
    for (int p = module.GetPlugCount() - 1; p >= 0; --p) {
      const UPlug& plug = *module.GetPlug(p);
      for (const connector* link : plug.GetConnectors()) {
        if (!CountsInSort(*link)) continue;
        if (plug.GetDirection() == DR_OUT) {
          deepest = std::max(deepest, OrderOf(link->GetDestination().GetOwner()));
        } else {
          ug_base& source = link->GetSource().GetOwner();
          if (OrderOf(source) == kUnsorted) {
            sources.push_back(&source);
          } else if (OrderOf(source) >= 0 && OrderOf(source) <= lowest_source) {
            lowest_source = OrderOf(source);
            culprit = &source;
          }
          if (&source == &module) culprit = &module;
        }
      }
    }
    for (ug_base* source : sources) {
      if (OrderOf(*source) != kUnsorted) continue;  // listed twice
      source->SetSortOrder(kVisiting);
      queue_.push_back(source);
    }
    module.SetSortOrder(WithMargin(module, deepest + kStep));
    if (lowest_source < OrderOf(module)) throw OvException::Feedback(module, *culprit);
    return OrderOf(module);
  }

  const std::vector<ug_base*>& all_;
  std::deque<ug_base*> queue_;
  std::unordered_map<const ug_base*, Cursor> cursors_;
};

}  // namespace

void AssignSortOrders(const std::vector<ug_base*>& modules) { Sorter(modules).Run(); }
