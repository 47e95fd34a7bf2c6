/*
 * Lets one process find another's window by name and ask it to come forward, with a folder of
 * sockets as the register. The listening side binds a socket whose file name carries the hashed
 * class, hashed title, pid and handle; the asking side lists the folder, compares hashes and
 * connects to learn which sockets still have a listener. channelPath() and parseName() share the
 * layout of that name and must change together. On the listening side Qt's event loop drives the
 * work, with one notifier for new connections and one for each client.
 */
#include "window_system/channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarn {

namespace {

constexpr char kRequest[] = "RAISE";
constexpr size_t kMaxClients = 8;

// FNV-1a over the upper-cased bytes: names compare without regard to case.
std::string hashOf(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(c)));
    h *= 1099511628211ull;
  }
  // Sixteen hex digits plus the NUL. The zero padding matters: parseName() expects the dashes at
  // positions 16 and 33.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

bool safeFolder(const std::string& path) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link in the folder's place fails the S_ISDIR test
  // even when it points to a directory.
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT || mkdir(path.c_str(), 0700) != 0) return false;
    if (lstat(path.c_str(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

bool socketAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The NUL has to fit too, so a path as long as sun_path is already refused. Linux gives that
  // array 108 bytes; a channel in "/run/user/1000/tarn" for pid 4242 takes 67.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A connected socket to a channel, or -1 (with errno).
int connectTo(const std::string& path) {
  sockaddr_un addr;
  if (!socketAddress(path, addr)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // close() may change errno, and findChannel() decides by it whether to remove the socket file.
    int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

struct ChannelName {
  std::string classHash, titleHash;
  long pid = 0;
};

std::optional<ChannelName> parseName(const std::string& name) {
  // CLASSHASH-TITLEHASH-PID-HWND
  if (name.size() < 36 || name[16] != '-' || name[33] != '-') return std::nullopt;
  ChannelName n;
  n.classHash = name.substr(0, 16);
  n.titleHash = name.substr(17, 16);
  char* end = nullptr;
  n.pid = std::strtol(name.c_str() + 34, &end, 10);
  if (n.pid <= 0 || !end || *end != '-') return std::nullopt;
  return n;
}

}  // namespace

std::string channelFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime && *runtime ? std::string(runtime) + "/tarn"
                                           : "/tmp/tarn-" + std::to_string(getuid());
  return safeFolder(folder) ? folder : std::string();
}

std::string channelPath(const std::string& folder, const std::string& className,
                        const std::string& title, long pid, uint32_t hwnd) {
  char tail[40];
  std::snprintf(tail, sizeof tail, "-%ld-%08x", pid, hwnd);
  return folder + "/" + hashOf(className) + "-" + hashOf(title) + tail;
}

std::unique_ptr<WindowChannel> WindowChannel::open(const std::string& className,
                                                   const std::string& title, uint32_t hwnd,
                                                   std::function<void()> raise) {
  std::string folder = channelFolder();
  if (folder.empty()) return nullptr;
  std::string path = channelPath(folder, className, title, getpid(), hwnd);
  sockaddr_un addr;
  if (!socketAddress(path, addr)) return nullptr;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // A file left under this name, say by a dead process whose pid was reused, would make bind()
  // fail.
  unlink(path.c_str());
  // The umask belongs to the whole process, so it is changed only around bind(), which creates the
  // socket file.
  mode_t old = umask(0077);
  int bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  umask(old);
  if (bound != 0 || listen(fd, 4) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<WindowChannel>(Key{}, fd, std::move(path), std::move(raise));
}

WindowChannel::WindowChannel(Key, int fd, std::string path, std::function<void()> raise)
    : fd_(fd), path_(std::move(path)), raise_(std::move(raise)) {
  listening_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(listening_.get(), &QSocketNotifier::activated, listening_.get(),
                   [this] { accept(); });
}

WindowChannel::~WindowChannel() {
  // Notifiers go before their descriptors are closed, so that Qt does not watch a closed
  // descriptor or a reused number.
  listening_.reset();
  for (Client& c : clients_) {
    c.notifier.reset();
    close(c.fd);
  }
  close(fd_);
  unlink(path_.c_str());
}

void WindowChannel::accept() {
  // The listening socket does not block, so the loop empties the queue and ends when accept4 finds
  // nobody waiting.
  for (;;) {
    int c = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) return;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) {
      close(c);
      continue;
    }
    // A ninth client pushes out the one that connected first, so idle connections cannot fill the
    // list for good.
    if (clients_.size() >= kMaxClients) drop(clients_.front().fd);
    Client client{c, std::make_unique<QSocketNotifier>(c, QSocketNotifier::Read)};
    QObject::connect(client.notifier.get(), &QSocketNotifier::activated, client.notifier.get(),
                     [this, c] { read(c); });
    clients_.push_back(std::move(client));
  }
}

// One read decides: the request, or anything else, and the connection ends.
void WindowChannel::read(int client) {
  char buf[16];
  ssize_t n = recv(client, buf, sizeof buf, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // The request must arrive in one read as exactly 5 bytes, without a NUL. The empty connection
  // findChannel() makes reads as n = 0 and raises nothing.
  bool raise = n == static_cast<ssize_t>(sizeof kRequest - 1) &&
               std::memcmp(buf, kRequest, sizeof kRequest - 1) == 0;
  drop(client);
  if (raise && raise_) raise_();
}

void WindowChannel::drop(int client) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (it->fd == client) {
      it->notifier->setEnabled(false);
      // read() runs inside this notifier's own activated signal, so deleting it here would destroy
      // an object still in use; deleteLater() leaves that to the event loop.
      it->notifier.release()->deleteLater();
      close(it->fd);
      clients_.erase(it);
      return;
    }
  }
}

std::optional<std::string> findChannel(const std::optional<std::string>& className,
                                       const std::optional<std::string>& title) {
  std::string folder = channelFolder();
  if (folder.empty()) return std::nullopt;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::string wantClass = className ? hashOf(*className) : std::string();
  std::string wantTitle = title ? hashOf(*title) : std::string();
  std::vector<std::string> candidates;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    auto n = parseName(name);
    // Names that do not parse, such as "." and "..", are passed over, and so are this process's
    // own windows.
    if (!n || n->pid == getpid()) continue;
    if (className && n->classHash != wantClass) continue;
    if (title && n->titleHash != wantTitle) continue;
    candidates.push_back(folder + "/" + name);
  }
  closedir(dir);
  for (const std::string& path : candidates) {
    int fd = connectTo(path);
    if (fd >= 0) {
      close(fd);  // a connection without a request: the window does nothing
      return path;
    }
    // ECONNREFUSED means that the file exists but nobody listens on it. After another error the
    // file stays and the next candidate is tried.
    if (errno == ECONNREFUSED) unlink(path.c_str());  // its process is gone
  }
  return std::nullopt;
}

bool requestRaise(const std::string& path) {
  int fd = connectTo(path);
  if (fd < 0) return false;
  // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A true result means
  // that the bytes were handed over, not that the window came forward.
  ssize_t n = send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL);
  close(fd);
  return n == static_cast<ssize_t>(sizeof kRequest - 1);
}

}  // namespace tarn
