/*
 * Serves the control socket on the GLib main loop. Start makes a private directory and a listening
 * socket. OnConnection accepts every waiting client into connections_, giving each a read watch
 * and an idle timer. OnReadable passes incoming data to Receive, which runs the handler once a
 * full line has arrived. Finish replies, removes the connection's GLib sources, closes its
 * descriptor and erases the Connection. The sources point at a Connection owned by connections_,
 * so both must be removed or already ended before it is erased.
 */
#include "sim/host/control_server.h"

#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sim/host/control_socket_io.h"

namespace zev::sim::host {

ControlServer::~ControlServer() {
  // Connections that are still open are closed without a reply, and their sources are removed
  // first so that no callback reaches a freed Connection.
  for (auto& connection : connections_) {
    if (connection->watch != 0) g_source_remove(connection->watch);
    if (connection->timer != 0) g_source_remove(connection->timer);
    close(connection->fd);
  }
  if (source_ != 0) g_source_remove(source_);
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) unlink(path_.c_str());
  if (!dir_.empty()) rmdir(dir_.c_str());
}

bool ControlServer::Start(Handler handler, std::string* error) {
  handler_ = std::move(handler);
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp rewrites the XXXXXX in place, so pattern becomes the name of the directory it created.
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zev-sim.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    *error = "cannot create the control socket directory " + pattern + ": " + std::strerror(errno);
    return false;
  }
  dir_ = pattern;
  chmod(dir_.c_str(), 0700);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir_ + "/ctl";
  // sun_path must also hold the terminating NUL, hence >=; the path therefore has to be shorter
  // than the array.
  if (path.size() >= sizeof address.sun_path) {
    *error = "control socket path too long: " + path + " (set TMPDIR to a shorter directory)";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    *error = "cannot create the control socket " + path + ": " + std::strerror(errno);
    return false;
  }
  // path_ is set only after bind succeeds, so the destructor unlinks only a socket file that
  // exists.
  path_ = path;
  if (listen(fd_, SOMAXCONN) != 0) {
    *error = "cannot listen on " + path + ": " + std::strerror(errno);
    return false;
  }
  source_ = g_unix_fd_add(fd_, G_IO_IN, &ControlServer::OnConnection, this);
  return true;
}

gboolean ControlServer::OnConnection(gint fd, GIOCondition, gpointer self) {
  auto* server = static_cast<ControlServer*>(self);
  // Everything waiting is taken now; none of it is read here.
  for (;;) {
    // The listening socket is non-blocking, so accept4 fails once nothing is waiting, which ends
    // the loop; any other error ends it too.
    const int accepted = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted < 0) break;
    if (server->connections_.size() >= kMaxConnections) {
      SendLine(accepted, "error: too many control connections (" + std::to_string(kMaxConnections) + " open)");
      close(accepted);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->server = server;
    connection->fd = accepted;
    connection->watch = g_unix_fd_add(accepted, G_IO_IN, &ControlServer::OnReadable, connection.get());
    connection->timer = g_timeout_add(kIdleTimeoutMs, &ControlServer::OnIdle, connection.get());
    server->connections_.push_back(std::move(connection));
  }
  return G_SOURCE_CONTINUE;
}

gboolean ControlServer::OnReadable(gint, GIOCondition, gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  ControlServer* server = connection->server;
  // Once the connection is finished (and gone), this watch ends with it.
  return server->Receive(*connection) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

gboolean ControlServer::OnIdle(gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  // Finish must not remove the source that is already ending through this return.
  connection->timer = 0;  // this source ends with the return below
  connection->server->Finish(connection, "error: no command within " + std::to_string(kIdleTimeoutMs / 1000) + " s");
  return G_SOURCE_REMOVE;
}

bool ControlServer::Receive(Connection& connection) {
  char buffer[512];
  for (;;) {
    const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got <= 0) {
      // The end of the stream also ends a line without a line feed.
      connection.watch = 0;
      const std::string line = connection.received;
      // At the end of the stream, a partial line is still run as a command; after a read error,
      // nothing is run and nothing is sent.
      Finish(&connection, line.empty() || got < 0 ? std::string() : handler_(line));
      return false;
    }
    connection.received.append(buffer, static_cast<size_t>(got));
    // A line feed counts only within kMaxLineBytes. With 4096, a line feed at index 4096 still
    // runs a 4096-byte command, while one further on falls through to the length check below.
    if (const size_t end = connection.received.find('\n'); end != std::string::npos && end <= kMaxLineBytes) {
      connection.watch = 0;
      Finish(&connection, handler_(connection.received.substr(0, end)));
      return false;
    }
    if (connection.received.size() > kMaxLineBytes) {
      connection.watch = 0;
      Finish(&connection, "error: command longer than " + std::to_string(kMaxLineBytes) + " bytes");
      return false;
    }
  }
}

void ControlServer::Finish(Connection* connection, const std::string& reply) {
  // The reply is one short line: it fits the socket's buffer, or the client is gone.
  if (!reply.empty()) SendLine(connection->fd, reply);
  if (connection->watch != 0) g_source_remove(connection->watch);
  if (connection->timer != 0) g_source_remove(connection->timer);
  close(connection->fd);
  // Erasing the entry destroys the Connection; Receive returns right after calling Finish and does
  // not touch it again.
  connections_.remove_if([connection](const std::unique_ptr<Connection>& c) { return c.get() == connection; });
}

}  // namespace zev::sim::host
