// The main of every test program in the Windows build (instead of gtest_main).
//
// A test that crashes must end its program with a failure, never open a dialog: under Wine in CI
// nobody would ever close it, and the run would hang until the time limit. So the critical-error,
// fault and file-not-found boxes are off, and abort() writes its message to stderr only.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  _set_error_mode(_OUT_TO_STDERR);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
