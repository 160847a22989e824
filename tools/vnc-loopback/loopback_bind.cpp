// Qt 6.4's VNC platform has no address option: its server listens on every
// interface, without a password. Preloaded into the wizard, this bind()
// turns every "any address" into the loopback address, so only this
// machine can connect.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

using BindFunction = int (*)(int, const sockaddr*, socklen_t);

int RealBind(int descriptor, const sockaddr* address, socklen_t length) {
  static const auto real = reinterpret_cast<BindFunction>(dlsym(RTLD_NEXT, "bind"));
  return real(descriptor, address, length);
}

bool OnlyIpv6(int descriptor) {
  int only = 0;
  socklen_t size = sizeof only;
  return getsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &only, &size) == 0 && only != 0;
}

int BindIpv4(int descriptor, sockaddr_in address) {
  if (address.sin_addr.s_addr == htonl(INADDR_ANY)) address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return RealBind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

// A dual-stack socket keeps taking IPv4 clients, on 127.0.0.1 only.
int BindIpv6(int descriptor, sockaddr_in6 address) {
  if (IN6_IS_ADDR_UNSPECIFIED(&address.sin6_addr)) {
    if (OnlyIpv6(descriptor)) address.sin6_addr = in6addr_loopback;
    else inet_pton(AF_INET6, "::ffff:127.0.0.1", &address.sin6_addr);
  }
  return RealBind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

}  // namespace

extern "C" int bind(int descriptor, const sockaddr* address, socklen_t length) {
  if (address != nullptr && address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    sockaddr_in ipv4;
    std::memcpy(&ipv4, address, sizeof ipv4);
    return BindIpv4(descriptor, ipv4);
  }
  if (address != nullptr && address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    sockaddr_in6 ipv6;
    std::memcpy(&ipv6, address, sizeof ipv6);
    return BindIpv6(descriptor, ipv6);
  }
  return RealBind(descriptor, address, length);
}
