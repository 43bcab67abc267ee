// A test that hangs tells where: see WatchForHangs.
#pragma once

namespace guitest {

// From here on, a single test that runs for more than two minutes (VRX_TEST_HANG_SECONDS
// sets another limit) has the stacks of all the process's threads written to stderr, once;
// the test itself goes on. Call after InitGoogleTest.
void WatchForHangs();

}  // namespace guitest
