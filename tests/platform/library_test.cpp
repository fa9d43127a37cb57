/*
 * Loads the C maths library, calls a function found in it by name, and checks that missing
 * libraries, missing symbols and null handles give null or are accepted quietly.
 */
#include <gtest/gtest.h>

#include "platform/library.h"

TEST(Library, BindsEntryPointsByName) {
  LibraryHandle m = LoadSharedLibrary("libm.so.6");
  ASSERT_NE(m, nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(FindLibrarySymbol(m, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(FindLibrarySymbol(m, "no_such_entry_point"), nullptr);
  FreeSharedLibrary(m);
}

TEST(Library, MissingLibraryGivesNoHandle) {
  EXPECT_EQ(LoadSharedLibrary("libdoes-not-exist-here.so"), nullptr);
  EXPECT_EQ(LoadSharedLibrary(""), nullptr);
  EXPECT_EQ(FindLibrarySymbol(nullptr, "cos"), nullptr);
  FreeSharedLibrary(nullptr);
}
