// tools/demo.sh without a display serves the wizard over VNC: a port it
// cannot use is refused at once, before any setup, with a message that
// names the port and ZEB_VNC_PORT.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// A listener on 127.0.0.1 at a port the system picks.
class Listener {
 public:
  Listener() : descriptor_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(descriptor_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(descriptor_, 1) == 0 &&
        getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~Listener() { close(descriptor_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int Port() const { return port_; }

 private:
  int descriptor_;
  int port_ = 0;
};

struct DemoRun {
  int exitStatus = -1;
  std::string output;
};

// The demo as a user without a display starts it.
DemoRun RunDemoWithoutDisplay(const std::string& port) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY ZEB_VNC_PORT='" + port +
                              "' bash '" ZEB_SOURCE_DIR "/tools/demo.sh' 2>&1 </dev/null";
  DemoRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = pclose(pipe);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct PortCase {
  const char* port;  // empty: the busy listener's port
  const char* named;
};

class DemoPortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(DemoPortTest, RefusedAtOnceNamingThePortAndTheVariable) {
  const Listener busy;
  ASSERT_NE(busy.Port(), 0);
  const PortCase c = GetParam();
  const std::string port = *c.port ? c.port : std::to_string(busy.Port());

  const DemoRun run = RunDemoWithoutDisplay(port);

  EXPECT_EQ(run.exitStatus, 1) << run.output;
  EXPECT_NE(run.output.find(*c.named ? c.named : port), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("ZEB_VNC_PORT"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("connect a VNC viewer"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Ports, DemoPortTest,
                         ::testing::Values(PortCase{"", "already in use"},
                                           PortCase{"vnc", "not a port number"},
                                           PortCase{"0", "not a port number"},
                                           PortCase{"65536", "not a port number"}));

}  // namespace
