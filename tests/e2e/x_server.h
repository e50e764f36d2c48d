// An X server of the test run's own, as a student reaching a machine through `ssh -X` has one,
// chosen by BENZENE_X_SERVER:
//   no-mitshm  Xvfb without the MIT-SHM extension;
//   tcp        Xvfb listening on TCP and reached at 127.0.0.1:N: the server advertises MIT-SHM,
//              and cannot attach the segments of a client that it cannot see on its own machine,
//              as an ssh tunnel's server cannot.
// Unset, the tests use the server that DISPLAY names.
#pragma once

namespace e2e {

// Starts the server that BENZENE_X_SERVER names, if any, and points DISPLAY at it for the tests
// and the programs they start; for tcp, makes sure that a segment cannot be attached there.
// Ends the run with the reason where either fails.
void startOwnXServer();
// Ends the server that startOwnXServer started.
void stopOwnXServer();

}  // namespace e2e
