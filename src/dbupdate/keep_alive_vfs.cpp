/*
 * Registers, on first use, a file system for the engine that wraps the engine's default one and
 * calls platform::KeepAlive before each page read or write. Every other file and file-system
 * operation passes through unchanged to the wrapped file system, which the registered struct
 * carries in pAppData. Each opened file is a KeepAliveFile with the wrapped file's own storage
 * placed right after it in the same block. Open points real there, lets the wrapped file system
 * open it, and gives the file a method table of the matching version. Registration does not make
 * this the default, so only connections that name it use it.
 */
#include "dbupdate/keep_alive_vfs.h"

#include <sqlite3.h>

#include <string>

#include "dbupdate/db_types.h"
#include "platform/keep_alive.h"

namespace {

// A file of ours is the engine's own file with our methods in front; the
// engine allocates both in one block (szOsFile).
struct KeepAliveFile {
  // base must come first: the engine holds a pointer to it, which Real casts back to the whole
  // struct.
  sqlite3_file base;
  // Points into the same block, just past this struct.
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<KeepAliveFile*>(file)->real; }
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// Close only forwards; the engine frees the block that holds both files.
int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  platform::KeepAlive();
  return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  platform::KeepAlive();
  return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// The same methods in each version: the engine calls the later ones
// (shared memory, memory mapping) only when the version says so, so a file
// gets the version of the engine's own methods for it.
constexpr sqlite3_io_methods Methods(int version) {
  return {version,
          Close,
          Read,
          Write,
          Truncate,
          Sync,
          FileSize,
          Lock,
          Unlock,
          CheckReservedLock,
          FileControl,
          SectorSize,
          DeviceCharacteristics,
          ShmMap,
          ShmLock,
          ShmBarrier,
          ShmUnmap,
          Fetch,
          Unfetch};
}
// Index i holds version i+1.
const sqlite3_io_methods kMethods[] = {Methods(1), Methods(2), Methods(3)};

const sqlite3_io_methods* MethodsLike(const sqlite3_io_methods* real) {
  // If the wrapped open set no methods, this file gets none either.
  if (real == nullptr) return nullptr;
  // The version is clamped to 1..3: a wrapped table of version 3 or above gets kMethods[2], and
  // one below 1 gets kMethods[0].
  const int version = real->iVersion < 1 ? 1 : (real->iVersion > 3 ? 3 : real->iVersion);
  return &kMethods[version - 1];
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* ours = reinterpret_cast<KeepAliveFile*>(file);
  // ours + 1 is the first byte past KeepAliveFile, inside the block whose size Register sets.
  ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
  const int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, ours->real, flags, outFlags);
  // On failure pMethods is null, so the engine calls none of these methods for the file.
  ours->base.pMethods = rc == SQLITE_OK ? MethodsLike(ours->real->pMethods) : nullptr;
  return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { RealVfs(vfs)->xDlError(RealVfs(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return RealVfs(vfs)->xDlSym(RealVfs(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { RealVfs(vfs)->xDlClose(RealVfs(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
  return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) { return RealVfs(vfs)->xSleep(RealVfs(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  return RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}

constexpr const char* kName = "zeb-keep-alive";

sqlite3_vfs* Register() {
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  // Version 2 is required because CurrentTimeInt64 forwards to the wrapped xCurrentTimeInt64,
  // which version-1 file systems lack.
  if (real == nullptr || real->iVersion < 2) throw EDatabaseError("The database engine has no file system");
  // The struct is static because the engine keeps the pointer after registration. szOsFile
  // reserves room for our struct plus the wrapped file, and the sixth field, pAppData, is the
  // wrapped file system. Version 2 does not use the last three system-call entries, so they are
  // null.
  static sqlite3_vfs vfs = {2,
                            static_cast<int>(sizeof(KeepAliveFile)) + real->szOsFile,
                            real->mxPathname,
                            nullptr,
                            kName,
                            real,
                            Open,
                            Delete,
                            Access,
                            FullPathname,
                            DlOpen,
                            DlError,
                            DlSym,
                            DlClose,
                            Randomness,
                            Sleep,
                            CurrentTime,
                            GetLastError,
                            CurrentTimeInt64,
                            nullptr,
                            nullptr,
                            nullptr};
  // The 0 means this is not made the default file system.
  const int rc = sqlite3_vfs_register(&vfs, 0);
  if (rc != SQLITE_OK)
    throw EDatabaseError(std::string("Cannot register the file system: ") + sqlite3_errstr(rc));
  return &vfs;
}

}  // namespace

void RefuseInsideKeepAliveHook() {
  if (platform::KeepAliveHookRunning())
    throw EDatabaseError(
        "The database was called from inside the keep-alive hook, during another database call");
}

const char* KeepAliveVfsName() {
  // Registered once per process. If Register throws, the static is left uninitialized and the next
  // call tries again.
  static const sqlite3_vfs* const vfs = Register();
  return vfs->zName;
}
