#include <gtest/gtest.h>

#include "util/Alloc.h"

TEST(Alloc, MatricesAreClearedAndShaped) {
  bool** b = bmatrix(4, 3);
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 3; c++) EXPECT_FALSE(b[r][c]);
  free_matrix(b, 4);

  unsigned long long** u = ullmatrix(2, 5);
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 5; c++) EXPECT_EQ(u[r][c], 0ULL);
  free_matrix(u, 2);
}

TEST(Alloc, CubeIsClearedAndAddressable) {
  bool*** q = bcube(3, 4, 5);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++)
      for (int k = 0; k < 5; k++) EXPECT_FALSE(q[i][j][k]);
  q[2][3][4] = true;
  EXPECT_TRUE(q[2][3][4]);
  free_cube(q, 3, 4);
}

TEST(Alloc, StringRowsAreWritableBuffers) {
  char** s = smatrix(3, 30);
  for (int r = 0; r < 3; r++) s[r][0] = '\0';
  EXPECT_STREQ(s[1], "");
  free_matrix(s, 3);
}

TEST(Alloc, ZeroAndNegativeCountsGiveEmptyArrays) {
  bool** b = bmatrix(0, 5);
  free_matrix(b, 0);
  int** m = imatrix(-3, 2);
  free_matrix(m, -3);
  float* v = fvector(0);
  free_vector(v);
}
