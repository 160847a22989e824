/*
 * Computes the SHA-256 of a file's content with OpenSSL's EVP interface and returns it as
 * lowercase hex. The name is first resolved without regard to case; with fromDisk the cached pages
 * are dropped, and then the file is read in 1 MiB chunks, each fed to the digest and followed by
 * KeepAlive(). Any failure to open, drop the cache, read or digest gives nothing, and the owning
 * pointers free the descriptor and the context on every return.
 */
#include "platform/file_digest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/keep_alive.h"

namespace platform {
namespace {

// Small enough that reading one from a busy disk leaves the window alive.
constexpr size_t kChunkSize = 1 << 20;

// Holds the descriptor in a heap int so that a unique_ptr can close it on each early return.
struct DescriptorCloser {
  void operator()(const int* fd) const {
    close(*fd);
    delete fd;
  }
};

struct DigestFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string Hex(const unsigned char* bytes, unsigned size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned i = 0; i < size; ++i) {
    // Each byte becomes two digits, high half first: 0x3f gives "3f".
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

}  // namespace

std::optional<std::string> FileDigest(const std::string& path, bool fromDisk) {
  const int fd = open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const std::unique_ptr<const int, DescriptorCloser> closer(new int(fd));
  // With fromDisk, a cache that could not be dropped counts as a failure, since the hash could
  // then come from memory rather than the disk.
  if (fromDisk && posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) return std::nullopt;
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);  // a hint; reading works without it
  const std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  std::vector<unsigned char> buffer(kChunkSize);
  for (;;) {
    const ssize_t count = read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    // A read of zero bytes is the end; an empty file gives the digest of no data.
    if (count == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(count)) != 1) return std::nullopt;
    KeepAlive();
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &size) != 1) return std::nullopt;
  return Hex(digest, size);
}

}  // namespace platform
