/*
 * Checks NameTable with and without case folding: exact lookups, misses for prefixes, longer names
 * and names that cannot be kept, and At returning a value already kept. A second test starts from
 * expected = 4 and adds 5000 names, so the table grows many times, then looks up every name
 * through folding.
 */
#include "platform/name_table.h"

#include <gtest/gtest.h>

#include <string>

namespace sk {
namespace {

TEST(NameTable, KeepsEachNameOnceFoldedOrExact) {
  // Both tables get the same names, so they differ only in folding.
  NameTable folded(true), exact(false);
  for (NameTable* t : {&folded, &exact}) {
    t->At("ONE.ZIP") = 1;
    t->At("TWELVE12.ZIP") = 2;
    t->At("A") = 3;
  }
  EXPECT_EQ(*folded.Find("one.zip"), 1u);
  EXPECT_EQ(exact.Find("one.zip"), nullptr);
  EXPECT_EQ(*exact.Find("ONE.ZIP"), 1u);
  EXPECT_EQ(*exact.Find("TWELVE12.ZIP"), 2u);
  EXPECT_EQ(*exact.Find("A"), 3u);
  // A prefix, a longer name, and names that cannot be kept are not there.
  for (const char* absent : {"ONE.ZI", "TWELVE12.ZIPX", "", "ONE.ZIP "})
    EXPECT_EQ(exact.Find(absent), nullptr) << absent;
  // "A\0" would look like "A" if the NUL were kept, but KeyOf rejects it, so Find returns null.
  EXPECT_EQ(exact.Find(std::string("A\0", 2)), nullptr);
  EXPECT_FALSE(NameTable::Fits(std::string("A\0B", 3)));
  EXPECT_FALSE(NameTable::Fits("THIRTEEN.ZIP1"));
  EXPECT_EQ(exact.At("A"), 3u);  // At on a kept name finds it
  EXPECT_EQ(exact.size(), 3u);
}

TEST(NameTable, GrowsPastWhatWasExpected) {
  NameTable t(true, 4);
  // expected = 4 starts the table at 16 slots, so it must grow many times to hold 5000 names.
  for (uint32_t i = 0; i < 5000; ++i) t.At("F" + std::to_string(i) + ".ZIP") = i;
  EXPECT_EQ(t.size(), 5000u);
  for (uint32_t i = 0; i < 5000; ++i) {
    // The lookup uses lowercase, which checks that folding still works after the rehashing.
    const uint32_t* v = t.Find("f" + std::to_string(i) + ".zip");
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(*v, i);
  }
  EXPECT_EQ(t.Find("F5000.ZIP"), nullptr);
}

}  // namespace
}  // namespace sk
