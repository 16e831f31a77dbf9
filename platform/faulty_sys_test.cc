/*
 * Tests FaultySys wrapped around RealSys by driving a three-call file write through it. Each armed
 * call number should fail with the chosen errno, and a number past the last call should leave the
 * write intact. Counting can also be narrowed to writes, and writes can be cut short.
 */
#include "platform/faulty_sys.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/temp_tree.h"

namespace sk {
namespace {

// Open, write "abc", close: three calls, or two when only mutating calls but not opens count.
int WriteFile(Sys& sys, const std::string& path, int* failed_errno) {
  *failed_errno = 0;
  int fd = sys.Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return *failed_errno = errno, -1;
  ssize_t n = sys.Write(fd, "abc", 3);
  if (n < 0) *failed_errno = errno;
  // A close failure is kept only when no earlier call failed, so the errno the tests check is the
  // one from the first failing call.
  if (sys.Close(fd) != 0 && !*failed_errno) *failed_errno = errno;
  return *failed_errno ? -1 : static_cast<int>(n);
}

TEST(SysFaults, EachCallFailsOnceInTurn) {
  test::TempTree tree;
  RealSys real;
  FaultySys fs(real);
  std::string path = tree.Path("X");
  int err = 0;
  for (int n = 1; n <= 3; ++n) {
    fs.FailAt(n, ENOSPC);
    // With n set to 1, 2 and 3 the failure lands on Open, Write and Close in turn, so the loop
    // ends on Close, as the next check expects.
    EXPECT_EQ(WriteFile(fs, path, &err), -1) << n;
    EXPECT_EQ(err, ENOSPC) << n;
    EXPECT_TRUE(fs.fired());
  }
  EXPECT_EQ(fs.fired_op(), SysOp::kClose);
  fs.FailAt(4, ENOSPC);
  // Four is past the three calls, so nothing fires; the test expects the count to cover only this
  // write's three calls.
  EXPECT_EQ(WriteFile(fs, path, &err), 3);
  EXPECT_FALSE(fs.fired());
  EXPECT_EQ(fs.count(), 3);
  EXPECT_EQ(tree.Read("X"), "abc");
}

TEST(SysFaults, CountOnlyAndShortWrites) {
  test::TempTree tree;
  RealSys real;
  FaultySys fs(real);
  fs.CountOnly({SysOp::kWrite});
  fs.FailAt(1, EIO);
  int err = 0;
  EXPECT_EQ(WriteFile(fs, tree.Path("X"), &err), -1);
  EXPECT_EQ(err, EIO);
  EXPECT_EQ(fs.fired_op(), SysOp::kWrite);
  EXPECT_EQ(fs.count(), 1);

  // FailAt(0, 0) is expected to arm nothing. With writes limited to 2 bytes the file gets "ab",
  // and WriteFile, which does not retry, returns 2.
  fs.FailAt(0, 0);
  fs.LimitWrites(2);
  EXPECT_EQ(WriteFile(fs, tree.Path("X"), &err), 2);
  EXPECT_EQ(tree.Read("X"), "ab");
}

}  // namespace
}  // namespace sk
