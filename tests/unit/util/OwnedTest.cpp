#include <gtest/gtest.h>

#include <utility>

#include "util/OwnedCube.h"
#include "util/OwnedMatrix.h"
#include "util/OwnedVector.h"

// The holders free with the counts they were made with; the sanitizer build
// (leak checks on) shows a wrong count or a double release as a fault.

TEST(Owned, VectorsAreClearedAndKnowTheirLength) {
  OwnedVector<bool> marks(5);
  OwnedVector<int> counts(4);
  OwnedVector<float> weights(3);
  ASSERT_EQ(marks.size(), 5);
  for (int i = 0; i < 5; i++) EXPECT_FALSE(marks[i]);
  for (int i = 0; i < 4; i++) EXPECT_EQ(counts[i], 0);
  for (int i = 0; i < 3; i++) EXPECT_EQ(weights[i], 0.0f);
  counts.Reset(-2);
  EXPECT_EQ(counts.size(), 0);
  EXPECT_NE(counts.get(), nullptr);
}

TEST(Owned, MatrixFreesTheRowsItWasMadeWith) {
  OwnedMatrix<unsigned long long> m(6, 3);
  ASSERT_EQ(m.rows(), 6);
  ASSERT_EQ(m.cols(), 3);
  m[5][2] = 7;
  unsigned long long** raw = m;
  EXPECT_EQ(raw[5][2], 7ULL);
  // A smaller matrix replaces it; the six old rows are freed, not two.
  m.Reset(2, 4);
  EXPECT_EQ(m.rows(), 2);
  EXPECT_EQ(m[1][3], 0ULL);
  OwnedMatrix<char> labels(3, 30);
  labels[2][0] = '\0';
  EXPECT_STREQ(labels[2], "");
}

TEST(Owned, MovesLeaveTheSourceEmpty) {
  OwnedMatrix<bool> a(4, 4);
  a[3][3] = true;
  OwnedMatrix<bool> b(std::move(a));
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(a.rows(), 0);
  EXPECT_TRUE(b[3][3]);
  OwnedMatrix<bool> c(2, 2);
  c = std::move(b);
  EXPECT_EQ(c.rows(), 4);
  EXPECT_TRUE(c[3][3]);
  EXPECT_EQ(b.get(), nullptr);
  c.Release();
  c.Release();
  EXPECT_EQ(c.get(), nullptr);
}

TEST(Owned, CubeEntriesSwapInPlace) {
  OwnedCube<bool> q(3, 4, 5);
  ASSERT_EQ(q.len(), 3);
  EXPECT_FALSE(q[2][3][4]);
  q[0][1][1] = true;
  std::swap(q[0], q[2]);
  EXPECT_TRUE(q[2][1][1]);
  EXPECT_FALSE(q[0][1][1]);
  OwnedCube<bool> moved(std::move(q));
  EXPECT_EQ(q.get(), nullptr);
  EXPECT_EQ(moved.width(), 4);
  EXPECT_EQ(moved.height(), 5);
}
