/*
 * Checks the kinds a Value takes from its constructor, its byte-exact text and the operations on
 * shared arrays. Copying a Value that holds an array copies the handle, so a change through one
 * copy shows in the other. The list operations work in place and count positions from 1.
 */
#include "value/value.h"

#include <gtest/gtest.h>

namespace kepla::value {
namespace {

// Entries that hold no text come out as a marker, so emptied places can be compared too.
std::vector<std::string> texts(const ArrayData& a) {
  std::vector<std::string> out;
  for (const Value& v : a) out.push_back(v.is_text() ? v.text() : "<nil>");
  return out;
}

TEST(Value, KindsFollowTheConstructedValue) {
  EXPECT_EQ(Value().kind(), Kind::nil);
  EXPECT_EQ(Value("x").kind(), Kind::text);
  EXPECT_EQ(Value(3).kind(), Kind::number);
  EXPECT_EQ(Value(2.5).kind(), Kind::number);
  EXPECT_EQ(Value(true).kind(), Kind::logical);
  EXPECT_EQ(Value(Date()).kind(), Kind::date);
  EXPECT_EQ(Value(make_array(2)).kind(), Kind::array);
}

TEST(Value, TextKeepsEveryByte) {
  std::string bytes("a\0b\xff", 4);
  Value v(bytes);
  EXPECT_EQ(v.text().size(), 4u);
  EXPECT_EQ(v.text(), bytes);
}

TEST(Value, ArraysAreSharedByCopies) {
  Value a(make_array(3, Value("x")));
  Value b = a;
  (*b.array())[0] = Value("changed");
  EXPECT_EQ((*a.array())[0].text(), "changed");
}

TEST(ListOperations, DeleteMovesLaterEntriesUpAndEmptiesTheLast) {
  Array a = make_array({"A", "B", "C", "D"});
  // The size stays 4: C and D move up and the last place becomes nil.
  array_delete(*a, 2);
  EXPECT_EQ(texts(*a), (std::vector<std::string>{"A", "C", "D", "<nil>"}));
  array_delete(*a, 9);  // outside: unchanged
  EXPECT_EQ(a->size(), 4u);
}

TEST(ListOperations, InsertGrowsByOneAtThePosition) {
  struct Case {
    std::size_t pos;
    std::vector<std::string> expected;
  };
  // Position 3 is just behind the two entries, and 7 lies further out; both append.
  for (const Case& c : {Case{1, {"N", "A", "B"}}, Case{2, {"A", "N", "B"}},
                        Case{3, {"A", "B", "N"}}, Case{7, {"A", "B", "N"}}}) {
    Array a = make_array({"A", "B"});
    array_insert(*a, c.pos, Value("N"));
    EXPECT_EQ(texts(*a), c.expected) << "pos " << c.pos;
  }
}

TEST(ListOperations, ResizeFillsNewEntries) {
  Array a = make_array({"A"});
  array_resize(*a, 3, Value(blanks(2)));
  EXPECT_EQ(texts(*a), (std::vector<std::string>{"A", "  ", "  "}));
  // Without a fill value this shortens the list, dropping entries from the end.
  array_resize(*a, 1);
  EXPECT_EQ(a->size(), 1u);
}

}  // namespace
}  // namespace kepla::value
