#pragma once
// The engine's file access with the window kept alive. One engine call can
// read or write tens of thousands of pages (an integrity check, a large
// commit); the copy animation must not stand still meanwhile, so every page
// read or written calls platform::KeepAlive(), which runs its hook at most
// every few milliseconds.

// The name to open a connection with (sqlite3_open_v2's zVfs); the file
// system is registered on the first call. Throws EDatabaseError when the
// engine has no default file system.
const char* KeepAliveVfsName();

// Throws EDatabaseError when called from inside the keep-alive hook (see
// platform/keep_alive.h): no database call may run in the middle of another.
// A flag test, cheap enough for every entry of the database layer.
void RefuseInsideKeepAliveHook();
