#pragma once

#include <glib.h>

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace zev::sim::host {

// The control socket: a Unix socket in a private directory (mode 0700, so only this
// user reaches it), served on the main loop. A client sends one command line and
// gets one reply line. Clients are served side by side without ever waiting on one:
// each connection is read as its bytes arrive, so a client that says nothing (or only
// part of a line) holds nobody up; it is dropped after kIdleTimeoutMs, and beyond
// kMaxConnections open at once a new one is turned away at once. Removes the socket
// and its directory when destroyed.
class ControlServer {
 public:
  using Handler = std::function<std::string(const std::string& line)>;

  static constexpr unsigned kIdleTimeoutMs = 30000;
  static constexpr size_t kMaxConnections = 64;

  ControlServer() = default;
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  bool Start(Handler handler, std::string* error);
  const std::string& SocketPath() const { return path_; }

 private:
  struct Connection {
    ControlServer* server = nullptr;
    int fd = -1;
    std::string received;
    guint watch = 0;
    guint timer = 0;
  };

  static gboolean OnConnection(gint fd, GIOCondition condition, gpointer self);
  static gboolean OnReadable(gint fd, GIOCondition condition, gpointer connection);
  static gboolean OnIdle(gpointer connection);
  // Reads what has arrived; true while the connection waits for more.
  bool Receive(Connection& connection);
  // Answers (when `reply` is not empty) and closes the connection.
  void Finish(Connection* connection, const std::string& reply);

  Handler handler_;
  std::string dir_;
  std::string path_;
  int fd_ = -1;
  guint source_ = 0;
  std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace zev::sim::host
