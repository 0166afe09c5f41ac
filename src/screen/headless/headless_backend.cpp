#include "screen/headless/headless_backend.h"

#include <cassert>
#include <climits>
#include <deque>
#include <functional>
#include <utility>

#include "screen/backend.h"

namespace kepla::screen {

namespace {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::vector<int> keys) : script_(keys.begin(), keys.end()) {}

  void present() override {}

  int read_key(KeyWait wait) override {
    if (wait == KeyWait::poll) ++reads_.polls;
    else ++reads_.waits;
    if (wait == KeyWait::poll && typed_ahead_) {
      run_actions();
      if (script_.empty()) return 0;
    } else if (wait == KeyWait::poll && idle_polls_ < kIdlePolls) {
      ++idle_polls_;
      return 0;
    }
    run_actions();
    if (script_.empty()) throw ScriptExhausted();
    idle_polls_ = 0;
    int key = script_.front();
    script_.pop_front();
    return key;
  }

  void bell() override { ++bells_; }

  // The actions at the head of the script, in order.
  void run_actions() {
    while (!script_.empty() && script_.front() == kAction) {
      script_.pop_front();
      std::function<void()> action = std::move(actions_.front());
      actions_.pop_front();
      action();
    }
  }

  // The script's place of an action: no key has this code.
  static constexpr int kAction = INT_MIN;

  std::deque<int> script_;
  std::deque<std::function<void()>> actions_;
  int idle_polls_ = 0;
  bool typed_ahead_ = false;
  int bells_ = 0;
  KeyReads reads_;
};

HeadlessBackend& headless() {
  auto* b = dynamic_cast<HeadlessBackend*>(current_backend());
  // Pushing keys needs the headless backend: a programmer's mistake otherwise.
  assert(b != nullptr);
  return *b;
}

}  // namespace

void use_headless_backend(std::vector<int> keys) {
  use_backend(std::make_unique<HeadlessBackend>(std::move(keys)));
}

void push_keys(std::initializer_list<int> keys) {
  for (int k : keys) headless().script_.push_back(k);
}

void push_keys(const std::vector<int>& keys) {
  for (int k : keys) headless().script_.push_back(k);
}

void push_action(std::function<void()> action) {
  headless().script_.push_back(HeadlessBackend::kAction);
  headless().actions_.push_back(std::move(action));
}

void type_ahead(bool on) { headless().typed_ahead_ = on; }

void push_text(std::string_view text) {
  // The cast keeps bytes above 127 positive; as a signed char they would be negative, like
  // function key codes.
  for (char c : text) headless().script_.push_back(static_cast<unsigned char>(c));
}

std::size_t pending_script_keys() {
  auto* b = dynamic_cast<HeadlessBackend*>(current_backend());
  return b ? b->script_.size() : 0;
}

int bell_count() {
  auto* b = dynamic_cast<HeadlessBackend*>(current_backend());
  return b ? b->bells_ : 0;
}

KeyReads key_reads() {
  auto* b = dynamic_cast<HeadlessBackend*>(current_backend());
  return b ? b->reads_ : KeyReads{};
}

}  // namespace kepla::screen
