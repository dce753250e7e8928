#pragma once
// Walks that follow lines and twins from plug to plug (list texts, notices, declaring plugs)
// end on a well-formed patch, but a damaged document can join plugs in a circle. Each such walk
// holds a guard, and a walk nested deeper than the limit stops where it is.

class LineWalkGuard {
 public:
  static constexpr int kMaxDepth = 256;

  LineWalkGuard() { ++Depth(); }
  ~LineWalkGuard() { --Depth(); }
  LineWalkGuard(const LineWalkGuard&) = delete;
  LineWalkGuard& operator=(const LineWalkGuard&) = delete;

  bool MayGoOn() const { return Depth() <= kMaxDepth; }

 private:
  static int& Depth() {
    thread_local int depth = 0;
    return depth;
  }
};
