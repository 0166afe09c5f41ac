/*
 * Runs small native functions through invoke and checks what a CallFrame shows them of their
 * arguments. Each probe works inside the call, and the test then looks at the caller's values or
 * at the returned Value. Argument and element positions count from 1.
 */
#include "value/call_frame.h"

#include <gtest/gtest.h>

namespace kepla::value {
namespace {

// Records what the frame showed, and stores into every argument it can.
std::vector<int> g_kinds;

void probe_kinds(CallFrame& f) {
  g_kinds.clear();
  // Goes one past the count, so the last code recorded is that of an absent argument.
  for (int n = 1; n <= f.count() + 1; ++n) g_kinds.push_back(f.kind(n));
}

TEST(CallFrame, KindCodes) {
  Value text("t"), number(2), array(make_array(1));
  invoke(probe_kinds, "t", 2, true, Date(), make_array(1), ref(text), ref(number), ref(array),
         Value());
  // A reference adds 32 to the code of its value: text 1 becomes 33, array 512 becomes 544. Nil
  // and absent both give 0.
  EXPECT_EQ(g_kinds, (std::vector<int>{1, 2, 4, 8, 512, 33, 34, 544, 0, 0}));
}

void store_bytes(CallFrame& f) {
  // The explicit length is needed because the first byte is zero, which would otherwise end the
  // text at once.
  std::string bytes("\x00\x01 \xff\x80", 5);
  f.store_text(1, bytes);
  f.store_text(2, bytes);
  f.store_text(3, 2, bytes);
  f.store_text(3, 4, bytes);  // beyond the end: nothing
  f.store_text(9, bytes);     // absent: nothing
  f.return_integer(f.count());
}

TEST(CallFrame, StoresReachOnlyReferencesAndExistingElements) {
  Value by_ref("old");
  Value by_value("kept");
  Array list = make_array(3, Value("e"));
  Value result = invoke(store_bytes, ref(by_ref), by_value, list);
  EXPECT_EQ(by_ref.text(), std::string("\x00\x01 \xff\x80", 5));
  EXPECT_EQ(by_value.text(), "kept");
  EXPECT_EQ((*list)[0].text(), "e");
  EXPECT_EQ((*list)[1].text(), std::string("\x00\x01 \xff\x80", 5));
  EXPECT_EQ((*list)[2].text(), "e");
  EXPECT_EQ(list->size(), 3u);
  EXPECT_EQ(result.number(), 3);
}

void read_arguments(CallFrame& f) {
  EXPECT_EQ(f.text(1), "abc");
  EXPECT_EQ(f.length(1), 3u);
  EXPECT_EQ(f.length(2), 0u);  // a number has no text
  EXPECT_EQ(f.integer(2), 40000);
  EXPECT_EQ(f.integer(1), 0);
  EXPECT_EQ(f.array_length(3), 2u);
  EXPECT_EQ(f.text(3, 2), "second");
  EXPECT_EQ(f.length(3, 3), 0u);  // beyond the end
  EXPECT_EQ(f.integer(4), -7);    // truncated toward zero
  // The list was passed without ref, yet the caller sees the 12, because array copies share their
  // elements.
  f.store_integer(3, 1, 12);
}

TEST(CallFrame, ReadsTextsNumbersAndElements) {
  Array list = make_array({"first", "second"});
  Value result = invoke(read_arguments, "abc", 40000, list, -7.9);
  EXPECT_TRUE(result.is_nil());
  EXPECT_EQ((*list)[0].number(), 12);
}

}  // namespace
}  // namespace kepla::value
