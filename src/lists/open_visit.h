// The visit of a work screen that is under way. A screen keeps the state of
// one visit (its lists, counts and saved screens) in a struct of its own;
// its key handler and the forms it opens reach that state through
// OpenVisit<Visit>::current(). Visits nest: a screen opened from another
// screen of the same kind hides the outer visit until it ends.
#pragma once

#include <cassert>

namespace kepla::lists {

template <typename Visit>
class OpenVisit {
 public:
  // Makes visit the open one for as long as this object lives.
  explicit OpenVisit(Visit& visit) : previous_(current_) { current_ = &visit; }
  ~OpenVisit() { current_ = previous_; }
  OpenVisit(const OpenVisit&) = delete;
  OpenVisit& operator=(const OpenVisit&) = delete;

  // The visit under way; only the screen's routines call it, during a visit.
  static Visit& current() {
    assert(current_ && "a screen's routines run only during a visit");
    return *current_;
  }

 private:
  static inline Visit* current_ = nullptr;
  Visit* previous_;
};

}  // namespace kepla::lists
