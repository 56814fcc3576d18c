#pragma once

namespace tuvralin {

/// Qt reports a platform that cannot start (a display it cannot connect to, a platform plugin
/// that does not exist) with a few warnings, a fatal message about reinstalling, and abort(),
/// and the libraries under it may write to standard error themselves. Between these two calls
/// Qt's messages and whatever is written to standard error are held back; if the start fails,
/// the program prints one line "<program>: cannot start: <reason>" and exits with status 1.
/// Once the application object exists, EndPlatformStart() writes out what was written to
/// standard error and hands the held messages, unchanged, to the handler that was installed
/// before and puts it back: later messages, fatal ones included, are not touched.
void BeginPlatformStart(const char* program);
void EndPlatformStart();

} // namespace tuvralin
